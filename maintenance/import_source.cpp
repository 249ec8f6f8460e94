#include "maintenance/import_source.h"

#include "platform/vb/error.h"

namespace importing {

void sourceError(const std::string& description) { throw vb::VbError(vb::err::DatabaseOpen, description); }

std::unique_ptr<ImportSource> openSource(SourceKind kind, const std::string& path, const std::string& tableName) {
    switch (kind) {
    case SourceKind::DBase: return openDbfSource(path, tableName);
    case SourceKind::Text: return openTextSource(path, tableName);
    case SourceKind::Excel: return openXlsSource(path);
    case SourceKind::Access: return openMdbSource(path);
    }
    sourceError("不支持的数据源类型。");
}

}  // namespace importing
