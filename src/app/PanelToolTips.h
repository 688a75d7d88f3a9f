#pragma once
// The co-segmentation panel's tool tips: for every widget, what it does and
// what it writes; for a box that cannot be used, why. `<model>` stands for
// the model's path without its last four characters, as in the file names.

class CoSegPanel;

void SetPanelToolTips(CoSegPanel& panel);
