/*
 * Wraps a poppler document loaded from memory and copies what is asked of it into plain Qt values.
 * `valido` comes first: the page count, fonts and metadata check it themselves and come back empty
 * when it fails, while the methods that open a page use the document directly and need it loaded.
 * Pages count from 0, and one that poppler cannot give yields an empty result.
 */
#include "PdfPrueba.h"

#include <poppler/qt6/poppler-qt6.h>

PdfPrueba::PdfPrueba(const QByteArray &bytes)
    : m_documento(Poppler::Document::loadFromData(bytes))
{
    // Thin rules and hairlines of half a point cover half a pixel at 72 dpi: only an
    // antialiased rendering shows them.
    if (m_documento) {
        m_documento->setRenderHint(Poppler::Document::Antialiasing);
        m_documento->setRenderHint(Poppler::Document::TextAntialiasing);
    }
}

PdfPrueba::~PdfPrueba() = default;

bool PdfPrueba::valido() const
{
    // A PDF that needs a password loads but stays locked, so it counts as not valid.
    return m_documento && !m_documento->isLocked();
}

int PdfPrueba::paginas() const
{
    return valido() ? m_documento->numPages() : 0;
}

QSizeF PdfPrueba::tamano(int pagina) const
{
    const std::unique_ptr<Poppler::Page> hoja(m_documento->page(pagina));
    return hoja ? hoja->pageSizeF() : QSizeF();
}

QList<PdfPrueba::Palabra> PdfPrueba::palabras(int pagina) const
{
    QList<Palabra> lista;
    const std::unique_ptr<Poppler::Page> hoja(m_documento->page(pagina));
    if (!hoja)
        return lista;
    // Poppler gives one box per word, which is why `cajaDe` finds single words and not phrases.
    for (const std::unique_ptr<Poppler::TextBox> &caja : hoja->textList())
        lista.append(Palabra {caja->text(), caja->boundingBox()});
    return lista;
}

QString PdfPrueba::texto(int pagina) const
{
    QStringList textos;
    for (const Palabra &palabra : palabras(pagina))
        textos.append(palabra.texto);
    return textos.join(u' ');
}

QRectF PdfPrueba::cajaDe(int pagina, const QString &texto) const
{
    for (const Palabra &palabra : palabras(pagina)) {
        if (palabra.texto == texto)
            return palabra.caja;
    }
    return {};
}

QList<PdfPrueba::Fuente> PdfPrueba::fuentes() const
{
    QList<Fuente> lista;
    if (!valido())
        return lista;
    // Goes through the fonts of the whole document, not those of one page.
    for (const Poppler::FontInfo &fuente : m_documento->fonts())
        lista.append(Fuente {fuente.name(), fuente.isEmbedded()});
    return lista;
}

QString PdfPrueba::titulo() const
{
    return valido() ? m_documento->info(QStringLiteral("Title")) : QString();
}

QString PdfPrueba::creador() const
{
    return valido() ? m_documento->info(QStringLiteral("Creator")) : QString();
}

QString PdfPrueba::autor() const
{
    return valido() ? m_documento->info(QStringLiteral("Author")) : QString();
}

QImage PdfPrueba::imagen(int pagina) const
{
    const std::unique_ptr<Poppler::Page> hoja(m_documento->page(pagina));
    return hoja ? hoja->renderToImage(72, 72) : QImage();
}
