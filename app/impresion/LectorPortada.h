#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QMap>
#include <QString>
#include <QTextCharFormat>

#include <optional>

// Reads the title page's HTML into lines of formatted text: one line per paragraph, each with a
// fixed line height and 12 points after it, top margins turned into whole empty lines, every run
// with an explicit font and colour. The HTML is a small subset (blocks with alignment and top
// margin, inline font, size, weight, slant, underline, upper-casing and colours, line breaks and
// a few entities; docs/portada.md); whatever else it meets it skips. It never fails, and its work
// grows with the input's length, whatever the input holds.
class LectorPortada
{
public:
    // One run of a line: its text and how it is set (font, colour, underline, background).
    struct Trozo
    {
        QString texto;
        QTextCharFormat formato;
    };

    // One finished line. Margin lines are empty, 14 points high, in the title page's base font.
    struct Renglon
    {
        QList<Trozo> trozos;
        Qt::Alignment alineacion = Qt::AlignHCenter;
        // The fixed line height in points; 12 points of spacing always follow.
        qreal altoLinea = 14;
        // The font of the line's end, which sets the height of a line without characters.
        QFont fuenteFinal;

        QString texto() const;
    };

    // One entry of the style stack.
    struct Letra
    {
        QString familia = QStringLiteral("Courier New");
        qreal tamano = 12;
        bool negrita = false;
        bool cursiva = false;
        bool subrayado = false;
        bool mayusculas = false;
        std::optional<QColor> color;
        std::optional<QColor> fondo;
    };

    // Lines whose blocks set no alignment take `alineacion`.
    explicit LectorPortada(Qt::Alignment alineacion);

    // Reads all of `html` and appends its lines.
    void leer(const QString &html);
    const QList<Renglon> &salida() const { return m_salida; }

    // The subset's pieces, each as the format states it.
    static QString entidades(QString texto);
    static QMap<QString, QString> estilo(const QString &atributos);
    static std::optional<qreal> longitud(const std::optional<QString> &valor);
    static std::optional<QColor> color(const QString &valor);
    // Six hexadecimal digits as an opaque colour; what does not read as hexadecimal is black.
    static QColor colorHex(const QString &texto);
    static QFont fuente(const Letra &letra);

    // The most empty lines one top margin makes: more than a page holds is never drawn.
    static constexpr int maximoRenglonesDeMargen = 30;

private:
    struct Bloque
    {
        std::optional<Qt::Alignment> alineacion;
    };

    void texto(QString texto, bool crudo);
    void abrirBloque(const QMap<QString, QString> &estilo);
    void cerrarBloque();
    Letra letra(const QString &etiqueta, const QMap<QString, QString> &estilo) const;
    void terminarRenglon();
    const Letra &arriba() const;

    Qt::Alignment m_alineacion;
    QList<Renglon> m_salida;
    QList<Letra> m_letras {Letra {}};
    QList<Bloque> m_bloques;
    Renglon m_renglon;
    qreal m_margenPendiente = 0;
    bool m_hayTexto = false;
};
