#pragma once
// The customer distribution windows, by region (clientPlaceFm1) and by
// industry (clientlineFm1): one implementation, each form giving its caption,
// field, result table, report form and the names of its buttons. Stand-alone
// windows beside the main window: each time one becomes the active window it
// rebuilds its result table and shows it through workRs.
#include <string>

#include "analysis/evaluation.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_grid.h"
#include "platform/forms/form.h"

class DistributionWindow : public forms::Form {
public:
    // The grid, the position box, the count box; the buttons are the form's.
    forms::DataGrid DataGrid1;
    forms::TextBox Text1, Text2;

    // The rebuild that runs at every activation.
    void rebuild();
    // The navigation buttons (0 "<<", 1 "<", 2 ">", 3 ">>").
    void navigate(int index);
    // "打印": the report form, then the main window hidden.
    void print();

protected:
    struct Design {
        const char* name;
        const char* caption;
        int width, height;  // twips
        const char* countTip;
        const char* report;
        evaluation::Distribution statements;
    };
    explicit DistributionWindow(const Design& d);
    // Lays out the form's own buttons and wires them (from the form's
    // constructor, once they exist).
    void build(forms::ControlArray<forms::CommandButton>& nav, forms::CommandButton& printButton,
               forms::CommandButton& returnButton);

    void Form_Load() override;
    void Form_Activate() override;

private:
    Design design_;
};
