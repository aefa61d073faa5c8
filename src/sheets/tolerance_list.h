#pragma once

namespace ui {
class Dialog;
}

namespace sheets {

// The data-tolerance list of the compressed-logging record pages: whole
// numbers 0 to 255 in list 7085, the label 7018 reading text 1242 and its
// unit 7356 hidden; the item of value is selected (none when not offered).
void FillWholeToleranceList(ui::Dialog& page, int value);

}  // namespace sheets
