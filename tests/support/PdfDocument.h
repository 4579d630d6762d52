#pragma once

// The PDF files the station writes, read back by Poppler: an implementation none of us wrote,
// so a page that only our own reader could make sense of does not pass.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <poppler-qt6.h>

#include <memory>
#include <optional>

namespace fixture {

class PdfDocument {
public:
    explicit PdfDocument(const QByteArray& bytes) : doc_(Poppler::Document::loadFromData(bytes)) {}

    // False for bytes Poppler cannot open as a PDF.
    bool isValid() const { return doc_ && !doc_->isLocked(); }

    // Each page's size in points.
    QList<QSizeF> pageSizes() const {
        QList<QSizeF> sizes;
        for (int i = 0; isValid() && i < doc_->numPages(); ++i)
            if (const std::unique_ptr<Poppler::Page> page = doc_->page(i))
                sizes.append(page->pageSizeF());
        return sizes;
    }

    // Every text of every page with all white space dropped, so a table's cells read as one
    // run ("4500-30-0.66合格") whatever gaps the layout put between them. Qt maps some
    // ideographs to their Kangxi radical twins (月 as U+2F49) in the font's ToUnicode table;
    // NFKC folds those back.
    QString text() const {
        QString out;
        for (int i = 0; isValid() && i < doc_->numPages(); ++i)
            if (const std::unique_ptr<Poppler::Page> page = doc_->page(i))
                for (const QChar c : page->text(QRectF()))
                    if (!c.isSpace())
                        out += c;
        return out.normalized(QString::NormalizationForm_KC);
    }

    // Where the word that holds a text is drawn on a page, in points from the top left. A run of
    // ideographs without spaces is one word to Poppler.
    std::optional<QRectF> wordBounds(int pageIndex, const QString& wanted) const {
        if (!isValid() || pageIndex < 0 || pageIndex >= doc_->numPages())
            return std::nullopt;
        const std::unique_ptr<Poppler::Page> page = doc_->page(pageIndex);
        if (!page)
            return std::nullopt;
        for (const std::unique_ptr<Poppler::TextBox>& word : page->textList())
            if (word->text().normalized(QString::NormalizationForm_KC).contains(wanted))
                return word->boundingBox();
        return std::nullopt;
    }

    // The page as a picture at dpi dots per inch, anti-aliased as a viewer shows it; a null
    // image when there is no such page.
    QImage render(int pageIndex, double dpi) const {
        if (!isValid() || pageIndex < 0 || pageIndex >= doc_->numPages())
            return {};
        doc_->setRenderHint(Poppler::Document::Antialiasing);
        doc_->setRenderHint(Poppler::Document::TextAntialiasing);
        const std::unique_ptr<Poppler::Page> page = doc_->page(pageIndex);
        return page ? page->renderToImage(dpi, dpi) : QImage();
    }

private:
    std::unique_ptr<Poppler::Document> doc_;
};

} // namespace fixture
