/*
 * Reads back a PDF held in memory so that tests can check its page sizes and its text. The
 * constructor cuts the bytes into numbered objects and fills objects_, which the const queries
 * then read without changing it. Page sizes come straight from the page dictionaries. Text takes a
 * longer path: font names are tied to their ToUnicode maps first, then compressed streams are
 * inflated and their glyph codes looked up in those maps. No error is reported: absent parts yield
 * empty results, so a caller has to check what it gets.
 */
#pragma once

// Just enough of PDF to check the pages Qt writes: the page objects with their MediaBox, and
// the text drawn with Type0 fonts (glyph codes mapped through each font's ToUnicode CMap,
// content streams inflated with zlib).

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>

#include <zlib.h>

namespace fixture {

struct PdfPage {
    QSizeF mediaBox; // points
};

class PdfDocument {
public:
    explicit PdfDocument(const QByteArray& bytes) {
        // Matches generation 0 with a newline right after "obj". If a number occurs twice, the
        // later body replaces the earlier one in the hash.
        static const QRegularExpression object(QStringLiteral("(\\d+) 0 obj\\n(.*?)endobj"),
                                               QRegularExpression::DotMatchesEverythingOption);
        // Latin-1 maps each byte to one character and back, so binary stream data survives the
        // trip through QString and toLatin1().
        const QString text = QString::fromLatin1(bytes);
        auto it = object.globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            objects_.insert(m.captured(1).toInt(), m.captured(2).toLatin1());
        }
    }

    QList<PdfPage> pages() const {
        static const QRegularExpression pageType(QStringLiteral("/Type /Page\\b(?!s)"));
        static const QRegularExpression box(QStringLiteral(
            "/MediaBox \\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)"));
        QList<PdfPage> result;
        // objects_ is a hash, so the list is in no page order; its length and the set of sizes are
        // what can be compared.
        for (const QByteArray& body : objects_) {
            // The search stops at the stream keyword, so that stream bytes can't pass for a page
            // dictionary.
            const qsizetype streamAt = body.indexOf("stream");
            const QString dict = QString::fromLatin1(streamAt < 0 ? body : body.left(streamAt));
            if (!dict.contains(pageType))
                continue;
            const auto m = box.match(dict);
            PdfPage p;
            // The corners are x0 y0 x1 y1, so [0 0 595 842] gives 595 x 842. A page without its
            // own box is still listed and keeps the default QSizeF, which is invalid (-1 x -1); a
            // box inherited from a parent node is not looked up.
            if (m.hasMatch())
                p.mediaBox = QSizeF(m.captured(3).toDouble() - m.captured(1).toDouble(),
                                    m.captured(4).toDouble() - m.captured(2).toDouble());
            result.append(p);
        }
        return result;
    }

    // Every text drawn, in drawing order, glyphs joined without separators. Qt's ToUnicode maps
    // some ideographs to their Kangxi radical twins (月 as U+2F49); NFKC folds those back.
    // Radicals of the supplement block (车 as U+2ECB) have no folding and stay as they are.
    QString text() const {
        // Names are kept for the whole document, not per page, so the lookup relies on a name such
        // as F7 meaning the same font wherever it appears.
        QHash<QString, QHash<uint, QString>> fontMaps; // resource name -> code -> text
        static const QRegularExpression fontRef(QStringLiteral("/(F\\d+) (\\d+) 0 R"));
        static const QRegularExpression toUnicode(QStringLiteral("/ToUnicode (\\d+) 0 R"));
        for (const QByteArray& body : objects_) {
            auto it = fontRef.globalMatch(QString::fromLatin1(body));
            while (it.hasNext()) {
                const auto m = it.next();
                // A reference to an absent object gives an empty body, which has no /ToUnicode and
                // is passed over.
                const auto u =
                    toUnicode.match(QString::fromLatin1(objects_.value(m.captured(2).toInt())));
                // The CMap stream is parsed as stored, without inflating, so the writer has to
                // leave it uncompressed.
                if (u.hasMatch())
                    fontMaps.insert(m.captured(1), cmap(streamOf(u.captured(1).toInt())));
            }
        }
        QString out;
        // One pattern finds both font selections and hex strings, so matches arrive in stream
        // order and each string is read with the font chosen last before it. Literal strings and
        // TJ arrays are not matched.
        static const QRegularExpression ops(
            QStringLiteral("/(F\\d+) [\\d.]+ Tf|<([0-9A-Fa-f]+)> Tj"));
        for (auto o = objects_.cbegin(); o != objects_.cend(); ++o) {
            // /Length1 marks an embedded font program, which is compressed too but holds no text
            // operators.
            if (!o.value().contains("/FlateDecode") || o.value().contains("/Length1"))
                continue;
            const QString content = QString::fromLatin1(inflate(rawStream(o.value())));
            // Starts as null for each stream, so strings before the first known font are skipped.
            // The pointer into fontMaps stays valid because the map no longer changes here.
            const QHash<uint, QString>* font = nullptr;
            auto it = ops.globalMatch(content);
            while (it.hasNext()) {
                const auto m = it.next();
                if (!m.captured(1).isEmpty()) {
                    auto f = fontMaps.constFind(m.captured(1));
                    font = f == fontMaps.cend() ? nullptr : &f.value();
                    continue;
                }
                const QString hex = m.captured(2);
                // Codes are two bytes, four hex digits: <00030011> is read as codes 3 and 17. A
                // code without a mapping adds nothing, and a rest shorter than four digits is
                // dropped.
                for (qsizetype i = 0; font && i + 4 <= hex.size(); i += 4)
                    out += font->value(hex.mid(i, 4).toUInt(nullptr, 16));
            }
        }
        return out.normalized(QString::NormalizationForm_KC);
    }

private:
    static QByteArray rawStream(const QByteArray& body) {
        const qsizetype start = body.indexOf("stream\n");
        // The last "endstream" is taken, so the same word inside the data doesn't cut it short.
        // When the first "stream\n" found is itself the tail of "endstream", end lies before start
        // and the result is empty.
        const qsizetype end = body.lastIndexOf("endstream");
        if (start < 0 || end < start)
            return {};
        // Seven is the length of "stream\n". For "stream\nab\nendstream", end is 10 and three
        // bytes are taken, "ab\n"; the line break before the keyword is then removed, once, so a
        // newline belonging to the data stays.
        QByteArray s = body.mid(start + 7, end - start - 7);
        if (s.endsWith('\n'))
            s.chop(1);
        return s;
    }
    QByteArray streamOf(int object) const { return rawStream(objects_.value(object)); }

    static QByteArray inflate(const QByteArray& in) {
        QByteArray out;
        // Zeroed fields make zlib use its default allocators.
        z_stream z{};
        if (inflateInit(&z) != Z_OK)
            return out;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        z.avail_in = static_cast<uInt>(in.size());
        char buffer[16384];
        int rc = Z_OK;
        // Each pass empties the buffer into out: 20000 bytes come as 16384 and then 3616. The loop
        // ends at the stream's end, and also when input runs out or is damaged; what was decoded
        // up to then is returned.
        while (rc == Z_OK) {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            // The :: is needed because the member of the same name hides the zlib function.
            rc = ::inflate(&z, Z_NO_FLUSH);
            out.append(buffer, static_cast<qsizetype>(sizeof buffer - z.avail_out));
        }
        inflateEnd(&z);
        return out;
    }

    // Each four digits make one UTF-16 unit, so a character beyond U+FFFF comes as a surrogate
    // pair: "D842DFB7" becomes two units, one character.
    static QString utf16(const QString& hex) {
        QString s;
        for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
            s += QChar(static_cast<char16_t>(hex.mid(i, 4).toUInt(nullptr, 16)));
        return s;
    }

    // bfchar "<code> <text>" and bfrange "<lo> <hi> <text>" / "<lo> <hi> [<text> ...]".
    static QHash<uint, QString> cmap(const QByteArray& data) {
        QHash<uint, QString> map;
        const QString s = QString::fromLatin1(data);
        static const QRegularExpression range(QStringLiteral(
            "<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(<[0-9A-Fa-f]+>|\\[[^\\]]*\\])"));
        static const QRegularExpression single(
            QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
        static const QRegularExpression hexItem(QStringLiteral("<([0-9A-Fa-f]+)>"));
        // The part before the first "beginbf" starts with neither keyword and is ignored, which
        // keeps the codespace range from being read as a mapping.
        for (const QString& section : s.split(QStringLiteral("beginbf"))) {
            if (section.startsWith(QStringLiteral("range"))) {
                auto it = range.globalMatch(section);
                while (it.hasNext()) {
                    const auto m = it.next();
                    const uint lo = m.captured(1).toUInt(nullptr, 16);
                    const uint hi = m.captured(2).toUInt(nullptr, 16);
                    const QString dst = m.captured(3);
                    if (dst.startsWith(QLatin1Char('['))) {
                        auto items = hexItem.globalMatch(dst);
                        // A list shorter than the range leaves the remaining codes unmapped.
                        for (uint code = lo; code <= hi && items.hasNext(); ++code)
                            map.insert(code, utf16(items.next().captured(1)));
                    } else {
                        const QString first = utf16(dst.mid(1, dst.size() - 2));
                        // Consecutive codes advance the last UTF-16 unit: <0003> <0005> <0041>
                        // maps 3, 4 and 5 to A, B and C. The check for an empty text protects
                        // t.back() below.
                        for (uint code = lo; code <= hi && !first.isEmpty(); ++code) {
                            QString t = first;
                            t[t.size() - 1] =
                                QChar(static_cast<char16_t>(t.back().unicode() + (code - lo)));
                            map.insert(code, t);
                        }
                    }
                }
            } else if (section.startsWith(QStringLiteral("char"))) {
                auto it = single.globalMatch(section);
                while (it.hasNext()) {
                    const auto m = it.next();
                    map.insert(m.captured(1).toUInt(nullptr, 16), utf16(m.captured(2)));
                }
            }
        }
        return map;
    }

    // Object number to everything between "obj" and "endobj", dictionary and stream together.
    // Filled by the constructor alone.
    QHash<int, QByteArray> objects_;
};

} // namespace fixture
