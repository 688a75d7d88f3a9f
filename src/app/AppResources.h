#pragma once
// The icons are compiled into the static GUI library, whose resource bundle
// is not registered by itself: call this before building any window (main()
// and the tests do so through MainWindow's constructor). Safe to call again.
void plexoInitResources();
