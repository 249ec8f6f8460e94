#include "app/printSelectFm1.h"

#include <QHBoxLayout>

namespace app {

printSelectFm1::printSelectFm1() : forms::Form("printSelectFm1", forms::FormKind::TopLevel) {
    setCaption("打印选择");
    setFixedBorder(true);  // a fixed tool-window border, no minimise and maximise buttons
    setWindowFlag(Qt::Tool, true);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(&Command1);
    layout->addWidget(&Command2);
}

}  // namespace app
