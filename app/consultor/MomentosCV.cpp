/*
 * Turns a JSON array into a column of selectable label rows, all in the constructor. Each entry
 * that is an object is read through a helper that yields empty text for anything but a string, so
 * a missing or mistyped field leaves a gap, not an error. The labels start without a parent and
 * join the widget when their row's layout enters the column. The rows are kept in `m_filas`, whose
 * length also supplies the next number.
 */
#include "MomentosCV.h"

#include "EstiloCV.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QJsonValue>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString textoEn(const QJsonObject &registro, QStringView clave)
{
    const QJsonValue valor = registro.value(clave);
    return valor.isString() ? valor.toString() : QString();
}

QLabel *etiqueta(const QString &texto, const QColor &color, Qt::TextFormat formato)
{
    auto *rotulo = new QLabel(texto);
    rotulo->setTextFormat(formato);
    QPalette colores = rotulo->palette();
    colores.setColor(QPalette::WindowText, color);
    rotulo->setPalette(colores);
    return rotulo;
}

// The title in medium weight and, after a dash, the description in a lighter grey: one text, so
// a selection runs across both.
QString tituloYDescripcion(const QString &titulo, const QString &descripcion)
{
    // The texts are escaped because the label reads rich text: a title "A < B" would otherwise be
    // taken for markup. Both values go into one `arg` call, so a "%1" inside the title stays as
    // written.
    QString html = u"<span style=\"font-weight:500; color:%1\">%2</span>"_s.arg(
        EstiloCV::gris900.name(), titulo.toHtmlEscaped());
    if (!descripcion.isEmpty()) {
        html += u"<span style=\"color:%1\"> \u2014 %2</span>"_s.arg(EstiloCV::gris600.name(),
                                                                    descripcion.toHtmlEscaped());
    }
    return html;
}

} // namespace

MomentosCV::MomentosCV(const QJsonArray &momentos, QWidget *padre)
    : QWidget(padre)
{
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(4);
    for (const QJsonValue &valor : momentos) {
        if (!valor.isObject())
            continue;
        const QJsonObject momento = valor.toObject();
        Fila fila;

        auto *renglon = new QHBoxLayout;
        renglon->setSpacing(4);
        // The number counts the rows built, not the array's positions: an object, a number and an
        // object give "1." and "2.".
        fila.numero = etiqueta(QString::number(m_filas.size() + 1) + u'.', EstiloCV::gris500,
                               Qt::PlainText);
        fila.numero->setMinimumWidth(16);
        fila.numero->setAlignment(Qt::AlignTrailing | Qt::AlignTop);
        fila.numero->setTextInteractionFlags(Qt::TextSelectableByMouse);
        renglon->addWidget(fila.numero, 0, Qt::AlignTop);

        const QString linea = textoEn(momento, u"linea");
        if (!linea.isEmpty()) {
            fila.linea = etiqueta(linea, EstiloCV::gris600, Qt::PlainText);
            // The font comes before the style sheet, since the capsule's radius is measured from
            // it.
            fila.linea->setFont(EstiloCV::sistema(10, QFont::DemiBold));
            fila.linea->setTextInteractionFlags(Qt::TextSelectableByMouse);
            // A capsule: the radius is half the label's height at this font.
            const int radio = (QFontMetrics(fila.linea->font()).height() + 2) / 2;
            // The 2 in the radius is the pixel of padding above plus the one below: a font 13 high
            // gives (13 + 2) / 2 = 7.
            fila.linea->setStyleSheet(u"QLabel { background: %1; border-radius: %2px; padding: 1px "
                                      u"5px; }"_s.arg(EstiloCV::gris100.name())
                                          .arg(radio));
            renglon->addWidget(fila.linea, 0, Qt::AlignTop);
        }

        fila.texto = etiqueta(
            tituloYDescripcion(textoEn(momento, u"titulo"), textoEn(momento, u"descripcion")),
            EstiloCV::gris900, Qt::RichText);
        fila.texto->setWordWrap(true);
        fila.texto->setTextInteractionFlags(Qt::TextSelectableByMouse
                                            | Qt::TextSelectableByKeyboard);
        renglon->addWidget(fila.texto, 1, Qt::AlignTop);

        columna->addLayout(renglon);
        m_filas.append(fila);
    }
}
