#pragma once
// The record-navigation bar: a position box beside the buttons "<<", "<", ">",
// ">>". The form owns the controls under its design names; the bar lays them
// out, and the two functions below do what every form's handler does.
#include <QWidget>
#include <string>

#include "platform/ado/ado.h"
#include "platform/forms/controls.h"

namespace forms {

// The counts a position box shows whole: "1234567/1234567".
constexpr int kPositionDigits = 7;
// The widest text of `digits` digits in the font.
QString widestDigits(const QFont& font, int digits);
// The widest "position/count" of kPositionDigits digits each in the font.
QString widestPosition(const QFont& font);

class RecordNavigator : public QWidget {
public:
    // Lays out positionBox and the four buttons (375 x 255 twips each) in a
    // row; the box stands before the buttons unless boxFirst is false. The box
    // is 1335 twips wide, or as wide as a position of kPositionDigits digits
    // needs in its font.
    RecordNavigator(TextBox& positionBox, ControlArray<CommandButton>& buttons, bool boxFirst = true);
};

// The move of navigation button index (0 "<<", 1 "<", 2 ">", 3 ">>") with the
// original fallback at both ends: MovePrevious then MoveFirst at BOF, MoveNext
// then MoveLast at EOF. An empty recordset raises, as its moves do: test first.
void moveRecord(ado::Recordset& rs, int index);

// "position/count", or "0/0" for an empty recordset. Forms that write another
// text ("0", " / ") write it themselves.
std::string positionText(const ado::Recordset& rs);

// Writes "position/count" of rs into the box; "0/0" for an empty, closed or
// missing recordset.
void showPosition(TextBox& box, const ado::RecordsetPtr& rs);

// A navigation button's whole handler on a list window's data set: nothing
// for a missing or closed one, "0/0" in the box for an empty one, else the
// move and "position/count".
void navigate(ado::RecordsetPtr* rs, int index, TextBox& positionBox);

// The box after the grid moved the current row: emptyText for an empty data
// set, else the row brought back from either end and "position/count".
void showRowPosition(ado::Recordset& rs, TextBox& positionBox, const std::string& emptyText = "0/0");

}  // namespace forms
