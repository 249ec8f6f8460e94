#pragma once
// The Interaction service: message boxes, input boxes and the common dialogs.
// Forms never show a Qt dialog themselves; they call MsgBox, InputBox or a
// CommonDialog, which go through the one replaceable service. The program
// uses the real one (Qt dialogs); tests install testsupport::ScriptedInteraction.
#include <cstdint>
#include <string>

#include "platform/forms/core.h"

class QPrinter;

namespace forms {

// ---- MsgBox buttons, icons and answers (VB's constants; add them up) ----
enum : int {
    vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
    vbDefaultButton1 = 0, vbDefaultButton2 = 256, vbDefaultButton3 = 512
};
enum : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// ---- Common dialog flags (MSComDlg) ----
enum : int {
    // file dialogs
    cdlOFNReadOnly = 0x1, cdlOFNOverwritePrompt = 0x2, cdlOFNHideReadOnly = 0x4,
    cdlOFNNoChangeDir = 0x8, cdlOFNPathMustExist = 0x800, cdlOFNFileMustExist = 0x1000,
    cdlOFNCreatePrompt = 0x2000, cdlOFNNoReadOnlyReturn = 0x8000,
    // font dialog
    cdlCFScreenFonts = 0x1, cdlCFPrinterFonts = 0x2, cdlCFBoth = 0x3, cdlCFEffects = 0x100,
    // printer dialog
    cdlPDPrintSetup = 0x40
};
// The error a cancelled common dialog raises when CancelError is set.
inline constexpr int cdlCancel = 32755;

// A file dialog's request, as CommonDialog's properties give it.
struct FileRequest {
    std::string title;        // DialogTitle ("" gives the dialog's own)
    std::string filter;       // "所有文件|*.*|mdb文件|*.mdb": description|patterns pairs
    int filterIndex = 1;      // 1-based entry of filter chosen at start
    std::string defaultExt;   // appended to a name typed without extension ("mdb")
    std::string initDir;
    std::string fileName;     // proposed name
    int flags = 0;            // cdlOFN*
};
struct FileResult {
    bool cancelled = true;
    std::string fileName;     // full path
    int filterIndex = 1;
};

// A font as the font dialog shows and returns it.
struct FontChoice {
    std::string name;
    double size = 0;
    bool bold = false, italic = false, underline = false, strikethru = false;
    Color color = 0;  // RGB()
};

class Interaction {
public:
    virtual ~Interaction() = default;
    // buttons: vbOKOnly etc. plus an icon and a default button. Returns vbOK etc.;
    // a box closed without an answer gives vbCancel (or vbNo for Yes/No).
    virtual int msgBox(const std::string& prompt, int buttons, const std::string& title) = 0;
    // The typed text; "" when cancelled.
    virtual std::string inputBox(const std::string& prompt, const std::string& title,
                                 const std::string& defaultText) = 0;
    virtual FileResult openFile(const FileRequest& request) = 0;
    virtual FileResult saveFile(const FileRequest& request) = 0;  // asks before replacing with cdlOFNOverwritePrompt
    // Shows the font dialog on font; on OK writes the choice into it and returns true.
    // flags: cdlCF*; cdlCFEffects adds underline, strikethrough and colour.
    virtual bool chooseFont(FontChoice& font, int flags) = 0;
    // The printer set-up dialog on the program's printer; false when cancelled.
    virtual bool printerSetup(int flags) = 0;
};

// The service in use (the real Qt one unless replaced).
Interaction& interaction();
// Replaces the service; nullptr goes back to the real one. Returns the previous
// replacement (nullptr when it was the real one). The caller keeps ownership.
Interaction* setInteraction(Interaction* replacement);

// The program's printer, which the printer set-up dialog edits and the report
// engine prints on.
QPrinter& printer();

// ---- VB's calls ----
// MsgBox("确实要退出该系统吗？", vbOKCancel + vbQuestion, "信息提示") == vbOK
int MsgBox(const std::string& prompt, int buttons = vbOKOnly, const std::string& title = "");
// "" when cancelled.
std::string InputBox(const std::string& prompt, const std::string& title = "",
                     const std::string& defaultText = "");

// ---- MSComDlg.CommonDialog ----
// A property bag that keeps its values between showings, as the control did:
//     CommonDialog1.Filter = "所有文件|*.*|mdb文件|*.mdb";
//     CommonDialog1.FilterIndex = 2; CommonDialog1.DefaultExt = "mdb";
//     CommonDialog1.DialogTitle = "选择目标文件";
//     CommonDialog1.Flags = cdlOFNOverwritePrompt | cdlOFNHideReadOnly | cdlOFNPathMustExist;
//     CommonDialog1.CancelError = true;
//     CommonDialog1.ShowSave();            // Cancel raises VbError(cdlCancel)
//     std::string target = CommonDialog1.FileName;
// With CancelError false a Cancel leaves the properties as they were and
// cancelled() tells it.
class CommonDialog {
public:
    std::string DialogTitle;
    std::string Filter;
    int FilterIndex = 0;
    std::string DefaultExt;
    std::string InitDir;
    std::string FileName;
    std::string FontName;
    double FontSize = 0;
    bool FontBold = false, FontItalic = false, FontUnderline = false, FontStrikethru = false;
    forms::Color Color = 0;
    int Flags = 0;
    bool CancelError = false;

    void ShowOpen();
    void ShowSave();
    void ShowFont();
    void ShowPrinter();
    bool cancelled() const { return cancelled_; }

private:
    FileRequest fileRequest() const;
    void afterFile(const FileResult& r);
    void cancel();
    bool cancelled_ = false;
};

}  // namespace forms
