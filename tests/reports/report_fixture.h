#pragma once
// What the report form tests share: a fresh database with the shared
// connection open, scripted answers, a recording printer installed as the
// report forms' printer, stand-ins for the windows whose controls a report
// reads, and readers of what was drawn on the canvas and on paper.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/data_window.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/draw/printer.h"
#include "platform/forms/forms.h"
#include "reports/engine/report_preview.h"
#include "reports/forms/report_forms.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/temp_db.h"

namespace reporttest {

using testsupport::sqlText;
using testsupport::RecordingAnswers;

// A loaded window whose controls hold texts a report reads (the evaluation
// window, the sales-line window...), under the name of the real one.
class ControlSource : public forms::Form, public app::DataWindow {
public:
    explicit ControlSource(std::string name) : Form(std::move(name), forms::FormKind::TopLevel) {}
    std::map<std::string, std::string, std::less<>> controls;
    void refresh() override {}
    std::string controlText(std::string_view name) const override {
        auto it = controls.find(name);
        return it == controls.end() ? std::string() : it->second;
    }
};

class ReportTest : public ::testing::Test {
protected:
    testsupport::TempDb db;
    testsupport::ScriptedInteraction script;
    std::shared_ptr<draw::RecordingPrinter> printer = std::make_shared<draw::RecordingPrinter>();

    void SetUp() override {
        forms::discardAll();
        resetGlobals();
        resetSharedRecordsets();
        appPath = db.dir().string();
        dbConnection.Open(db.path());
        reports::registerForms();
        auto p = printer;
        reports::setPrinterProvider([p] { return p; });
    }
    void TearDown() override {
        script.verify();
        reports::setPrinterProvider(nullptr);
        forms::discardAll();
        settle();
        resetSharedRecordsets();
        resetGlobals();
    }

    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // A stand-in window of that name, loaded, with its controls' texts.
    ControlSource& controlSource(const std::string& name, std::map<std::string, std::string, std::less<>> texts) {
        auto* w = new ControlSource(name);
        w->controls = std::move(texts);
        w->Load();
        return *w;
    }

    // The evaluation window statisticFm1 with a period and its three totals.
    ControlSource& evaluationWindow() {
        return controlSource("statisticFm1", {{"Text2", "2004-1-1"},
                                              {"Text3", "2004-12-31"},
                                              {"Label6", "1200"},
                                              {"Label10", "300"},
                                              {"Label14", "45"}});
    }

    // Opens a report form by name, as its opener does.
    template <class T>
    T& open(const std::string& name) {
        forms::Form* f = forms::show(name);
        EXPECT_NE(f, nullptr) << name;
        settle();
        return *dynamic_cast<T*>(f);
    }

    static void click(forms::CommandButton& b) { b.click(); }
    static void trigger(reports::ReportPreview& r, const std::string& item) {
        QAction* a = r.menuItem(item);
        ASSERT_NE(a, nullptr) << item;
        a->trigger();
    }

    // What the canvas shows.
    static const draw::Recording& canvas(reports::ReportPreview& r) { return r.Picture2.recording(); }
    // The texts of one page (printed sheet `sheet`, or the canvas when 0).
    std::vector<draw::Op> sheetTexts(int sheet) const {
        std::vector<draw::Op> out;
        for (const draw::Op& op : printer->recording().ops)
            if (op.kind == draw::Op::Kind::Text && op.page == sheet) out.push_back(op);
        return out;
    }
    static int countText(const draw::Recording& rec, const QString& text) {
        int n = 0;
        for (const draw::Op& op : rec.ops)
            if (op.kind == draw::Op::Kind::Text && op.text == text) ++n;
        return n;
    }
    int countOnSheet(int sheet, const QString& text) const {
        int n = 0;
        for (const draw::Op& op : sheetTexts(sheet))
            if (op.text == text) ++n;
        return n;
    }
    // The footer text printed on a sheet (the last text starting " 第 ").
    std::string footerOf(int sheet) const {
        std::string f;
        for (const draw::Op& op : sheetTexts(sheet))
            if (op.text.startsWith(QStringLiteral(" 第 "))) f = op.text.toStdString();
        return f;
    }
    const draw::Op* footerOpOf(int sheet) const {
        const draw::Op* f = nullptr;
        for (const draw::Op& op : printer->recording().ops)
            if (op.kind == draw::Op::Kind::Text && op.page == sheet && op.text.startsWith(QStringLiteral(" 第 ")))
                f = &op;
        return f;
    }
};

}  // namespace reporttest
