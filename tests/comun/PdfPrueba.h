#pragma once

// What a test sees of a PDF the application wrote, read with poppler as another program would:
// page sizes, words with their boxes in points, fonts, metadata and a page rendered at 72 dpi.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>

namespace Poppler {
class Document;
}

class PdfPrueba
{
public:
    struct Palabra
    {
        QString texto;
        // In points, from the page's top-left corner.
        QRectF caja;
    };

    struct Fuente
    {
        QString nombre;
        bool incrustada = false;
    };

    explicit PdfPrueba(const QByteArray &bytes);
    ~PdfPrueba();

    bool valido() const;
    int paginas() const;
    QSizeF tamano(int pagina) const;
    QList<Palabra> palabras(int pagina) const;
    // The words of a page joined by single spaces, in reading order.
    QString texto(int pagina) const;
    // The first word equal to `texto`, or an empty box.
    QRectF cajaDe(int pagina, const QString &texto) const;
    QList<Fuente> fuentes() const;
    QString titulo() const;
    QString creador() const;
    QString autor() const;
    // One pixel per point.
    QImage imagen(int pagina) const;

private:
    std::unique_ptr<Poppler::Document> m_documento;
};
