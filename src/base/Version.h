#pragma once
// The program's version ("1.0"), shown by `plexo --version`,
// `plexo-batch --version` and the About box. It comes from the build's
// project version, so there is one place to change it.

namespace Plexo {

const char* Version();

}  // namespace Plexo
