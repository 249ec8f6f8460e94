/*
 * Carries the shared behaviour of the customer distribution windows. A derived form passes its
 * texts and statements to the constructor, then calls build with its own buttons. Each activation
 * rebuilds the result table and shows it through the shared workRs, which the navigation buttons
 * also move in.
 */
#include "analysis/distribution_window.h"

#include "analysis/evaluation_ui.h"
#include "analysis/turnover_common.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/errors.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/mdi_frame.h"
#include "platform/forms/record_navigator.h"
#include "platform/vb/variant.h"

// The design is kept because rebuild and print need it later. It holds plain character pointers,
// so the texts passed in must outlive the window, as string literals do.
DistributionWindow::DistributionWindow(const Design& d) : Form(d.name), design_(d) {
    setCaption(d.caption);
    setDesignSize(d.width, d.height);
    Text2.setToolTipText(d.countTip);
}

void DistributionWindow::build(forms::ControlArray<forms::CommandButton>& nav, forms::CommandButton& printButton,
                               forms::CommandButton& returnButton) {
    auto* body = new QVBoxLayout(this);
    body->addWidget(&DataGrid1, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(new forms::RecordNavigator(Text1, nav));
    row->addWidget(&Text2);
    row->addStretch(1);
    row->addWidget(&printButton);
    row->addWidget(&returnButton);
    body->addLayout(row);
    nav.on(&forms::CommandButton::Click, [this](int i) { navigate(i); });
    printButton.Click = [this] { print(); };
    returnButton.Click = [this] { Unload(); };
}

void DistributionWindow::Form_Load() { Text2.setText(""); }

void DistributionWindow::Form_Activate() { rebuild(); }

void DistributionWindow::rebuild() {
    // The copy of the last period is counted unless the list shows all
    // customers or no period was chosen.
    const int code = evaluation::scopeNumber();
    // Scope 2 with clientPeriodRs open counts clientTable2; scope 1, or a closed clientPeriodRs,
    // counts clientTable.
    const bool period = !(code == 1 || !analysis::isOpen(clientPeriodRs));
    long total = 0;
    try {
        total = evaluation::rebuildDistribution(design_.statements, period);
    } catch (const std::exception& e) {
        // The table, the grid and the boxes stay as they were.
        app::showError(e);
        return;
    }
    // The rebuild has reopened workRs, so the grid is bound to it again.
    DataGrid1.setDataSource(workRs);
    Text2.setText(std::to_string(total));
    Text1.setText(workRs->RecordCount() == 0 ? "0" : forms::positionText(*workRs));
}

void DistributionWindow::navigate(int index) { evaluation::navigate(&workRs, index, Text1); }

// The main window is hidden only if the report form was shown; otherwise it stays visible.
void DistributionWindow::print() {
    // This window stays visible; only the main window is hidden.
    if (forms::show(design_.report))
        if (forms::MdiFrame* m = forms::mainFrame()) m->Hide();
}
