#pragma once
// A small window that says what a long piece of work is doing and how far it
// has come. While it is shown it keeps the program's other windows from
// clicks and keys (they still paint), so nothing the work reads is changed
// under it; it closes when the object goes.
#include <QDialog>
#include <string>

class QLabel;
class QProgressBar;

namespace forms {

class ProgressWindow : public QDialog {
public:
    explicit ProgressWindow(const std::string& caption);
    ~ProgressWindow() override;

    // Says what is being done and how far (0 to 1), shows the window if it is
    // not yet shown, and lets the program's windows paint.
    void report(const std::string& doing, double done);
    // What it shows: the text, and the bar in thousandths.
    std::string doing() const;
    int done() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLabel* label_;
    QProgressBar* bar_;
};

}  // namespace forms
