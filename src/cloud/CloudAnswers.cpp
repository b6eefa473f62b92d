/*
 * Reads the cloud service's JSON answers so that malformed or unexpected content turns into empty
 * results instead of exceptions or wild values. parseJson turns text into a Json::Value. The
 * member helpers then read one field each, returning an empty string, zero or false when the type
 * or range is wrong. parseCloudListing uses them to sort a listing array into live folders,
 * trashed folders and files, skipping names isSafeCloudName rejects.
 */
#include "cloud/CloudAnswers.h"

#include "cloud/MVCloud.h"
#include "platform/Trace.h"

#include <json/json.h>

#include <memory>

namespace {

bool parseJson(const QString &text, Json::Value *value)
{
    const QByteArray utf8 = text.toUtf8();
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // Nesting deeper than the reader's limit throws rather than fails.
    try {
        return reader->parse(utf8.constData(), utf8.constData() + utf8.size(), value, nullptr);
    } catch (const Json::Exception &) {
        return false;
    }
}

// Members read without trusting their types: a hostile answer must not
// throw out of the parser.
QString textMember(const Json::Value &object, const char *name)
{
    const Json::Value &member = object[name];
    return member.isString() ? QString::fromStdString(member.asString()) : QString();
}

qint32 numberMember(const Json::Value &object, const char *name)
{
    const Json::Value &member = object[name];
    if (!member.isNumeric())
        return 0;
    const double value = member.asDouble();
    // Written so NaN fails too, and both bounds themselves are refused: 3e10, NaN or a non-number
    // all give 0.
    if (!(value > double(INT32_MIN) && value < double(INT32_MAX)))
        return 0;
    return qint32(value);
}

bool boolMember(const Json::Value &object, const char *name)
{
    const Json::Value &member = object[name];
    return member.isBool() && member.asBool();
}

// A hostile name as the trace may show it: no control character may start
// a line of its own there.
QString printable(QString text)
{
    for (QChar &c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u'?';
    }
    return text;
}

QString trimQuotes(QString text)
{
    // Strips every leading and trailing double quote, so an etag sent wrapped in quotes is stored
    // bare.
    while (text.startsWith(u'"'))
        text.remove(0, 1);
    while (text.endsWith(u'"'))
        text.chop(1);
    return text;
}

} // namespace

QString answerText(const QString &answer, const char *name)
{
    Json::Value value;
    // An empty string covers every failure: bad JSON, a non-object answer, or a missing or
    // non-string member.
    if (!parseJson(answer, &value) || !value.isObject())
        return QString();
    return textMember(value, name);
}

bool parseCloudListing(const QString &answer, CloudListing *listing)
{
    Json::Value value;
    // Entries are appended to what listing already holds; only a non-array answer fails as a
    // whole, while bad items are skipped one by one.
    if (!parseJson(answer, &value) || !value.isArray())
        return false;
    for (const Json::Value &item : value) {
        if (!item.isObject())
            continue;
        const QString name = textMember(item, "name");
        if (!isSafeCloudName(name)) {
            MV_TRACE("Refused name from the listing: %s", qUtf8Printable(printable(name)));
            continue;
        }
        if (boolMember(item, "isDir")) {
            if (textMember(item, "mode") != QLatin1String("trashed"))
                listing->folders.append(name);
            else
                listing->trashedFolders.append(name);
            continue;
        }
        CSyncFile file;
        file.name = name;
        file.size = numberMember(item, "size");
        file.modified = numberMember(item, "modified");
        file.etag = trimQuotes(textMember(item, "etag"));
        // Keyed by syncKey, so a later entry whose name maps to the same key replaces the earlier
        // one.
        listing->files[syncKey(name)] = file;
    }
    return true;
}

QUrl termsPageUrl(const QString &baseUrl, const QString &answer)
{
    const QUrl service(baseUrl);
    // Drops the base's path and query, keeping scheme, host and port, and appends the trimmed
    // answer under the melvane folder.
    return QUrl(service.adjusted(QUrl::RemovePath | QUrl::RemoveQuery).toString() + QStringLiteral("/melvane/")
                + answer.trimmed());
}
