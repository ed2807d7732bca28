/*
 * Runs statements through the MySQL/MariaDB C client on the handle behind a Qt SQL connection.
 * connectionHandle recovers that handle, and every entry point returns an error without it or when
 * db reports its transaction lost. loadLocalData puts an in-memory file handler on the connection
 * for exactly one query and then restores the refusing one. runNative prepares the statement,
 * binds QVariant values as native parameters, executes it and stores all rows on the client,
 * binding every result column to a string buffer. NativeResult then reads those rows forward,
 * fetching a field again in full when it outgrew its buffer.
 */
#include "db/native_statement.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringDecoder>
#include <QStringEncoder>

#include <mysql.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace quorvane::db {
namespace {

// Fields longer than this are fetched again in full when they are read.
constexpr unsigned long kBufferCap = 4096;

// The driver's handle arrives in a QVariant whose type name depends on the client headers. Any
// other type, such as a different driver's, gives nullptr, which callers report as "not
// connected".
MYSQL* connectionHandle(Database& db) {
    if (!db.isOpen()) {
        return nullptr;
    }
    const QVariant handle = QSqlDatabase::database(db.connectionName(), false).driver()->handle();
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "MYSQL*") != 0 && qstrcmp(handle.typeName(), "st_mysql*") != 0)) {
        return nullptr;
    }
    return *static_cast<MYSQL* const*>(handle.constData());
}

// The file a local load serves from memory, and how far it has been read.
struct LocalFile {
    // The only file name the server may ask for; any other name is refused.
    QByteArray name;
    QByteArray data;
    // Read offset into data, reset on each open.
    qsizetype position = 0;
    // Set when a request was refused: either the name differed or no file is served.
    bool refused = false;
};

// Called by the client library with the userdata given to serveLocalFile. A nonzero return makes
// the library report localFileError. With null userdata, as refuseLocalFiles installs, every
// request is refused.
int openLocalFile(void** handle, const char* name, void* userdata) {
    auto* file = static_cast<LocalFile*>(userdata);
    *handle = file;
    if (!file || !name || file->name != QByteArrayView(name)) {
        if (file) {
            file->refused = true;
        }
        return 1;
    }
    file->position = 0;
    return 0;
}

int readLocalFile(void* handle, char* buffer, unsigned int size) {
    auto* file = static_cast<LocalFile*>(handle);
    if (!file) {
        return -1;
    }
    // Copies the smaller of the requested size and the bytes left. For 10000 bytes read in chunks
    // of 8192, the reads return 8192, then 1808, then 0, which ends the file.
    const qsizetype n = std::min<qsizetype>(size, file->data.size() - file->position);
    std::memcpy(buffer, file->data.constData() + file->position, static_cast<size_t>(n));
    file->position += n;
    return static_cast<int>(n);
}

void closeLocalFile(void*) {}

// snprintf truncates the fixed text to the caller's buffer and terminates it.
int localFileError(void*, char* message, unsigned int size) {
    static const char refused[] = "local file refused by the client";
    if (size > 0) {
        std::snprintf(message, size, "%s", refused);
    }
    return 2000;  // CR_UNKNOWN_ERROR
}

// Replaces the connection's handlers; file must stay alive for as long as they are installed.
void serveLocalFile(MYSQL* mysql, LocalFile* file) {
    mysql_set_local_infile_handler(mysql, openLocalFile, readLocalFile, closeLocalFile, localFileError, file);
}

}  // namespace

// A connection without a MySQL handle has no local-file handlers to set.
void refuseLocalFiles(Database& db) {
    if (MYSQL* mysql = connectionHandle(db)) {
        serveLocalFile(mysql, nullptr);
    }
}

LocalLoad loadLocalData(Database& db, const QString& sql, const QByteArray& name, const QByteArray& data) {
    LocalLoad load;
    MYSQL* mysql = connectionHandle(db);
    if (!mysql) {
        load.error = QStringLiteral("not connected to the database");
        return load;
    }
    if (db.transactionLost()) {
        load.error = QStringLiteral("the transaction was rolled back by the server");
        return load;
    }
    // file lives on this stack frame only, so the handlers are reset to null right after the
    // query; a later request therefore cannot reach a dead pointer.
    LocalFile file{name, data, 0, false};
    serveLocalFile(mysql, &file);
    const QByteArray text = sql.toUtf8();
    const int rc = mysql_real_query(mysql, text.constData(), static_cast<unsigned long>(text.size()));
    serveLocalFile(mysql, nullptr);
    if (rc != 0) {
        load.error = QString::fromUtf8(mysql_error(mysql));
        // The server's "local infile capability disabled" (MariaDB), "not
        // allowed" (older servers) and "local loading disabled" (MySQL 8).
        const unsigned int code = mysql_errno(mysql);
        load.notAllowed = code == 4166 || code == 1148 || code == 3948;
        db.noteTransactionError(static_cast<int>(code), load.error);
        return load;
    }
    // Rows the server reports as affected by the load.
    load.rows = mysql_affected_rows(mysql);
    load.warnings = mysql_warning_count(mysql);
    if (load.warnings > 0) {
        load.error = QStringLiteral("the server changed or refused values of the loaded rows");
        // SHOW WARNINGS returns Level, Code and Message, so row[2] is the message text; without it
        // the generic text stays.
        if (mysql_query(mysql, "show warnings limit 1") == 0) {
            if (MYSQL_RES* warnings = mysql_store_result(mysql)) {
                if (MYSQL_ROW row = mysql_fetch_row(warnings);
                    row && mysql_num_fields(warnings) >= 3 && row[2]) {
                    load.error = QString::fromUtf8(row[2]);
                }
                mysql_free_result(warnings);
            }
        }
        // Not ok, but rows and warnings are still filled in for the caller.
        return load;
    }
    load.ok = true;
    return load;
}

// Owns the prepared statement and its result metadata and frees both on destruction. binds,
// buffers, lengths and nulls hold one entry per column; each MYSQL_BIND points into the others, so
// they must not be resized after mysql_stmt_bind_result.
struct NativeResult::State {
    MYSQL_STMT* stmt = nullptr;
    MYSQL_RES* meta = nullptr;
    bool ok = false;
    QString error;
    int errorCode = 0;
    // Row count of the stored result; 0 for statements without rows.
    int size = 0;
    // True for any connection character set beginning with "utf8"; otherwise decoder converts
    // text.
    bool utf8 = true;
    QStringList names;
    std::vector<MYSQL_BIND> binds;
    std::vector<std::vector<char>> buffers;
    std::vector<unsigned long> lengths;
    std::vector<my_bool> nulls;
    // Parameter storage, alive until execution.
    std::vector<MYSQL_BIND> params;
    // Parameter binds point at elements of these vectors, which are sized once before any address
    // is taken, so those addresses stay fixed.
    std::vector<QByteArray> paramBytes;
    std::vector<long long> paramIntegers;
    std::vector<double> paramDoubles;
    // mutable because decode is const while QStringDecoder changes its own state.
    mutable QStringDecoder decoder;

    ~State() {
        if (meta) {
            mysql_free_result(meta);
        }
        if (stmt) {
            mysql_stmt_close(stmt);
        }
    }
    // Prefers the statement's own error text when a statement exists and has one, else what.
    void fail(const QString& what) {
        ok = false;
        error = stmt ? QString::fromUtf8(mysql_stmt_error(stmt)) : what;
        if (error.isEmpty()) {
            error = what;
        }
    }
    QString decode(const char* data, unsigned long length) const {
        if (utf8) {
            return QString::fromUtf8(data, static_cast<qsizetype>(length));
        }
        return decoder.decode(QByteArrayView(data, static_cast<qsizetype>(length)));
    }
};

NativeResult::NativeResult() : state_(std::make_unique<State>()) {}
NativeResult::~NativeResult() = default;
NativeResult::NativeResult(NativeResult&&) noexcept = default;
NativeResult& NativeResult::operator=(NativeResult&&) noexcept = default;

bool NativeResult::ok() const {
    return state_ && state_->ok;
}

const QString& NativeResult::error() const {
    // After release state_ is null: ok is false, size and errorCode are 0, column is -1, and the
    // error is this fixed text.
    static const QString released = QStringLiteral("the result was released");
    return state_ ? state_->error : released;
}

int NativeResult::errorCode() const {
    return state_ ? state_->errorCode : 0;
}

int NativeResult::size() const {
    return state_ ? state_->size : 0;
}

int NativeResult::column(const QString& name) const {
    return state_ ? static_cast<int>(state_->names.indexOf(name)) : -1;
}

bool NativeResult::next() {
    if (!ok()) {
        return false;
    }
    // MYSQL_DATA_TRUNCATED means only that a field was longer than its buffer; the row is still
    // read, and text fetches the rest.
    const int rc = mysql_stmt_fetch(state_->stmt);
    return rc == 0 || rc == MYSQL_DATA_TRUNCATED;
}

bool NativeResult::isNull(int column) const {
    // Failed or released results and out-of-range columns count as NULL, so text returns empty for
    // them.
    return !ok() || column < 0 || column >= static_cast<int>(state_->nulls.size()) ||
           state_->nulls[static_cast<size_t>(column)];
}

QString NativeResult::text(int column) const {
    if (isNull(column)) {
        return {};
    }
    const auto c = static_cast<size_t>(column);
    const unsigned long length = state_->lengths[c];
    // lengths holds the field's full length even when it was cut. Example: a 40-byte field in a
    // 33-byte buffer fails this test and is fetched again into 41 bytes.
    if (length < state_->buffers[c].size()) {
        return state_->decode(state_->buffers[c].data(), length);
    }
    // Longer than its buffer: fetch the whole field.
    std::vector<char> whole(length + 1);
    MYSQL_BIND bind{};
    bind.buffer_type = MYSQL_TYPE_STRING;
    bind.buffer = whole.data();
    bind.buffer_length = length + 1;
    unsigned long fetched = 0;
    bind.length = &fetched;
    if (mysql_stmt_fetch_column(state_->stmt, &bind, static_cast<unsigned int>(column), 0) != 0) {
        // If the refetch fails, the cut prefix is decoded: the buffer without its last byte.
        return state_->decode(state_->buffers[c].data(), state_->buffers[c].size() - 1);
    }
    // min keeps the decoded length within what the first fetch reported.
    return state_->decode(whole.data(), std::min(fetched, length));
}

void NativeResult::release() {
    state_.reset();
}

NativeResult runNative(Database& db, const QString& sql, const QVariantList& values) {
    NativeResult result;
    NativeResult::State& s = *result.state_;
    MYSQL* mysql = connectionHandle(db);
    if (!mysql) {
        s.fail(QStringLiteral("not connected to the database"));
        return result;
    }
    if (db.transactionLost()) {
        s.fail(QStringLiteral("the transaction was rolled back by the server"));
        return result;
    }
    const QByteArray charset = mysql_character_set_name(mysql);
    s.utf8 = charset.startsWith("utf8");
    QStringEncoder encoder;
    if (!s.utf8) {
        // MySQL's names gbk and latin1 become codec names; any other name is passed as is, and an
        // unknown one fails the call.
        const char* name = charset == "gbk"      ? "GBK"
                           : charset == "latin1" ? "ISO-8859-1"
                                                 : charset.constData();
        s.decoder = QStringDecoder(name);
        encoder = QStringEncoder(name);
        if (!s.decoder.isValid() || !encoder.isValid()) {
            s.fail(QStringLiteral("unsupported connection character set ") + QString::fromLatin1(charset));
            return result;
        }
    }

    s.stmt = mysql_stmt_init(mysql);
    if (!s.stmt) {
        s.fail(QString::fromUtf8(mysql_error(mysql)));
        return result;
    }
    // The statement and its string values are sent in the connection's character set.
    const QByteArray text = s.utf8 ? sql.toUtf8() : QByteArray(encoder.encode(sql));
    if (mysql_stmt_prepare(s.stmt, text.constData(), static_cast<unsigned long>(text.size())) != 0) {
        s.fail(QStringLiteral("prepare failed"));
        return result;
    }
    // The number of "?" placeholders must equal the number of values given.
    if (mysql_stmt_param_count(s.stmt) != static_cast<unsigned long>(values.size())) {
        s.fail(QStringLiteral("the statement takes %1 values, %2 given")
                   .arg(mysql_stmt_param_count(s.stmt))
                   .arg(values.size()));
        return result;
    }
    const size_t count = static_cast<size_t>(values.size());
    s.params.assign(count, MYSQL_BIND{});
    s.paramBytes.resize(count);
    s.paramIntegers.resize(count);
    s.paramDoubles.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const QVariant& v = values[static_cast<qsizetype>(i)];
        MYSQL_BIND& b = s.params[i];
        // All integer types go as LONGLONG and both floating types as DOUBLE. QByteArray goes as
        // raw BLOB bytes, and any other type through toString in the connection's character set; a
        // QDate, for example, becomes ISO text.
        switch (v.metaType().id()) {
            case QMetaType::UnknownType:
            case QMetaType::Nullptr:
                b.buffer_type = MYSQL_TYPE_NULL;
                break;
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::ULong:
            case QMetaType::ULongLong:
                s.paramIntegers[i] = v.toLongLong();
                b.buffer_type = MYSQL_TYPE_LONGLONG;
                b.buffer = &s.paramIntegers[i];
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                s.paramDoubles[i] = v.toDouble();
                b.buffer_type = MYSQL_TYPE_DOUBLE;
                b.buffer = &s.paramDoubles[i];
                break;
            case QMetaType::QByteArray:
                s.paramBytes[i] = v.toByteArray();
                b.buffer_type = MYSQL_TYPE_BLOB;
                b.buffer = s.paramBytes[i].data();
                b.buffer_length = static_cast<unsigned long>(s.paramBytes[i].size());
                break;
            default: {
                const QString value = v.toString();
                s.paramBytes[i] = s.utf8 ? value.toUtf8() : QByteArray(encoder.encode(value));
                b.buffer_type = MYSQL_TYPE_STRING;
                b.buffer = s.paramBytes[i].data();
                b.buffer_length = static_cast<unsigned long>(s.paramBytes[i].size());
                break;
            }
        }
        // A null QVariant of any type, such as a null QString, is sent as SQL NULL.
        if (v.isNull() && b.buffer_type != MYSQL_TYPE_NULL) {
            b.buffer_type = MYSQL_TYPE_NULL;
        }
    }
    // Binding is skipped when there are no placeholders. mysql_stmt_store_result reads every row
    // onto the client, which mysql_stmt_num_rows needs for size.
    if ((count > 0 && mysql_stmt_bind_param(s.stmt, s.params.data()) != 0) ||
        mysql_stmt_execute(s.stmt) != 0 || mysql_stmt_store_result(s.stmt) != 0) {
        s.fail(QStringLiteral("the statement failed"));
        // Read after fail, from the statement, so it is the server's number for this execution.
        s.errorCode = static_cast<int>(mysql_stmt_errno(s.stmt));
        db.noteTransactionError(s.errorCode, s.error);
        return result;
    }
    s.meta = mysql_stmt_result_metadata(s.stmt);
    if (!s.meta) {
        // Not a statement with rows.
        s.ok = true;
        return result;
    }
    const unsigned int fields = mysql_num_fields(s.meta);
    const MYSQL_FIELD* defs = mysql_fetch_fields(s.meta);
    s.binds.assign(fields, MYSQL_BIND{});
    s.buffers.resize(fields);
    s.lengths.assign(fields, 0);
    s.nulls.assign(fields, 0);
    for (unsigned int i = 0; i < fields; ++i) {
        s.names << (s.utf8 ? QString::fromUtf8(defs[i].name)
                           : s.decoder.decode(QByteArrayView(defs[i].name)));
        // The column's declared length, clamped to 32 at least and kBufferCap at most, plus one
        // byte. A declared 10 gives 33 bytes; a declared 65535 gives 4097, and longer values are
        // refetched in text.
        s.buffers[i].resize(std::min(std::max<unsigned long>(defs[i].length, 32), kBufferCap) + 1);
        MYSQL_BIND& b = s.binds[i];
        b.buffer_type = MYSQL_TYPE_STRING;
        b.buffer = s.buffers[i].data();
        b.buffer_length = static_cast<unsigned long>(s.buffers[i].size());
        // The client library writes each field's full length and its NULL flag into these slots on
        // every fetch.
        b.length = &s.lengths[i];
        b.is_null = &s.nulls[i];
    }
    if (mysql_stmt_bind_result(s.stmt, s.binds.data()) != 0) {
        s.fail(QStringLiteral("the result cannot be read"));
        return result;
    }
    // Valid only because the result was stored above.
    s.size = static_cast<int>(mysql_stmt_num_rows(s.stmt));
    s.ok = true;
    return result;
}

}  // namespace quorvane::db
