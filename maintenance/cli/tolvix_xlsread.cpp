// tolvix-xlsread WORKBOOK: reads an Excel workbook (.xls) with FreeXL and
// writes its worksheets and their cells on standard output in the stream of
// maintenance/workbook_wire.h. The import runs it as a program of its own, so
// that a crash or a hang of the library on a damaged workbook ends this
// process and not the user's session.
//
// Everything the library hands back is checked before it is used: a return
// code that is not FREEXL_OK, a missing name or text, dimensions beyond what
// the stream can say. The exit status is 0 when the whole stream was written
// (a refused workbook included), 1 when standard output failed, 2 for a wrong
// command line.
#include <freexl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "maintenance/cli/reader_main.h"
#include "maintenance/workbook_wire.h"

namespace {

namespace wire = importing::wire;

const char* const kUsage =
    "usage: tolvix-xlsread [--] WORKBOOK\n"
    "Reads an Excel workbook (.xls) and writes its worksheets and cells on standard output\n"
    "in the binary form the Tolvix import reads back.\n";

using Out = readers::WireWriter;

void cell(Out& out, unsigned int row, unsigned short column, const FreeXL_CellValue& v) {
    auto head = [&](wire::CellKind kind) {
        out.tag(wire::kCell);
        out.u32(row);
        out.u16(column);
        out.byte(static_cast<unsigned char>(kind));
    };
    switch (v.type) {
    case FREEXL_CELL_NULL: return;
    case FREEXL_CELL_INT: head(wire::CellKind::Number), out.number(v.value.int_value); return;
    case FREEXL_CELL_DOUBLE: head(wire::CellKind::Number), out.number(v.value.double_value); return;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: head(wire::CellKind::Text), out.text(v.value.text_value); return;
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME: head(wire::CellKind::Date), out.text(v.value.text_value); return;
    case FREEXL_CELL_TIME: head(wire::CellKind::Time), out.text(v.value.text_value); return;
    default: head(wire::CellKind::Other); return;
    }
}

void refuse(Out& out, wire::Refusal why) {
    out.tag(wire::kRefused);
    out.byte(static_cast<unsigned char>(why));
}

void worksheet(Out& out, const void* h, unsigned short index) {
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(h, index) != FREEXL_OK ||
        freexl_worksheet_dimensions(h, &rows, &columns) != FREEXL_OK) {
        out.tag(wire::kUnmeasured);
        return;
    }
    out.tag(wire::kDimensions);
    out.u32(rows);
    out.u16(columns);
    // Dimensions beyond what an .xls worksheet can have are a damaged file,
    // which the program refuses from them alone: walking them would not end.
    if (rows > wire::kMaxRows || columns > wire::kMaxColumns) return;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned int c = 0; c < columns; ++c) {
            FreeXL_CellValue v{};
            if (freexl_get_cell_value(h, r, static_cast<unsigned short>(c), &v) != FREEXL_OK) {
                out.tag(wire::kCell);
                out.u32(r);
                out.u16(static_cast<std::uint16_t>(c));
                out.byte(static_cast<unsigned char>(wire::CellKind::Unreadable));
                continue;
            }
            cell(out, r, static_cast<unsigned short>(c), v);
        }
    }
}

// The whole workbook, or its refusal; the stream's end is written by the caller.
void workbook(Out& out, const char* path) {
    const void* h = nullptr;
    if (freexl_open(path, &h) != FREEXL_OK || !h) {
        if (h) freexl_close(h);
        refuse(out, wire::Refusal::NotAWorkbook);
        return;
    }
    unsigned int password = 0;
    unsigned int count = 0;
    std::vector<std::string> names;
    if (freexl_get_info(h, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED) {
        refuse(out, wire::Refusal::Password);
    } else if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
        refuse(out, wire::Refusal::NoSheetCount);
    } else {
        // Worksheets are numbered by an unsigned short in the library's calls.
        const unsigned int usable = count > 0xFFFFu ? 0xFFFFu : count;
        bool named = true;
        for (unsigned int i = 0; i < usable && named; ++i) {
            const char* name = nullptr;
            named = freexl_get_worksheet_name(h, static_cast<unsigned short>(i), &name) == FREEXL_OK && name;
            if (named) names.push_back(name);
        }
        if (!named) {
            refuse(out, wire::Refusal::NoSheetName);
        } else {
            for (const std::string& n : names) {
                out.tag(wire::kSheet);
                out.text(n.c_str());
            }
            for (unsigned int i = 0; i < names.size(); ++i) worksheet(out, h, static_cast<unsigned short>(i));
        }
    }
    freexl_close(h);
}

}  // namespace

int main(int argc, char** argv) {
    return readers::readerMain(argc, argv, "tolvix-xlsread", kUsage, wire::kMagic, wire::kEnd,
                                    workbook);
}
