// placeholder until its change lands
#include "quillory.h"

HWND RightPanel, InfoPanel, TextBox;
HFONT TextBoxFont;
HBRUSH TextBoxBrush;
int panelWidth, panelHeight;
HWND CreateRightPanel(HWND) { return NULL; }
