/*
 * Shows the progress of a long job that runs on the same thread as the windows. The caller makes
 * the object, calls report() again and again from inside the work, and lets the object go at the
 * end. The two child widgets hold the state, and doing() and done() read it back from them.
 */
#include "platform/forms/progress_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/forms/core.h"

namespace forms {

ProgressWindow::ProgressWindow(const std::string& caption)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      label_(new QLabel(this)),
      bar_(new QProgressBar(this)) {
    setObjectName("ProgressWindow");
    setWindowTitle(QString::fromStdString(caption));
    setWindowModality(Qt::ApplicationModal);
    // Thousandths, so report() turns 0.4567 into 457 of 1000.
    bar_->setRange(0, 1000);
    bar_->setTextVisible(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    setMinimumWidth(px(5400));
}

ProgressWindow::~ProgressWindow() { hide(); }

void ProgressWindow::report(const std::string& doing, double done) {
    const QString text = QString::fromStdString(doing);
    if (label_->text() != text) label_->setText(text);
    // The clamp keeps a share outside 0 to 1 within the bar's range: 1.2 shows as 1000.
    const int value = int(std::lround(std::clamp(done, 0.0, 1.0) * 1000));
    if (bar_->value() != value) bar_->setValue(value);
    if (!isVisible()) show();
    // The work holds the thread, so without this the new text and bar would not be painted until
    // it ended.
    DoEvents();
}

std::string ProgressWindow::doing() const { return label_->text().toStdString(); }

int ProgressWindow::done() const { return bar_->value(); }

// The work ends the window, not the user: it has nothing to stop it with.
void ProgressWindow::closeEvent(QCloseEvent* e) { e->ignore(); }

// QDialog answers Escape by rejecting, which would hide the window while the work still runs.
void ProgressWindow::keyPressEvent(QKeyEvent* e) {
    if (e->key() != Qt::Key_Escape) QDialog::keyPressEvent(e);
}

}  // namespace forms
