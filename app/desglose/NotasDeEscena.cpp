/*
 * Lists the notes of one scene as a column of flat buttons and rebuilds the whole column each time
 * the session reports changed lines. A free function walks the lines from the scene's heading to
 * the next heading and pairs each note with the id of its line; construir() turns the pairs into
 * entries. A click stores both ids in the controller's notaAbierta. Nothing is kept between
 * rebuilds, so the entries reflect the session's lines as last read.
 */
#include "NotasDeEscena.h"

#include "Avatar.h"
#include "Notas.h"
#include "desglose/Avatar.h"
#include "desglose/Notas.h"
#include "sesion/SesionGuion.h"
#include "ventana/VentanaEditor.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLayoutItem>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The line's id travels beside the note because opening a note takes both ids.
struct NotaDeLinea
{
    QJsonObject nota;
    QString renglonId;
};

// An escenaId that matches no line leaves inicio at the end, so the loop does not run and the
// result is empty.
QList<NotaDeLinea> notasDeLaEscena(const QList<Renglon> &renglones, const QString &escenaId)
{
    QList<NotaDeLinea> notas;
    const auto inicio = std::find_if(renglones.cbegin(), renglones.cend(),
                                     [&escenaId](const Renglon &r) { return r.id == escenaId; });
    for (auto it = inicio; it != renglones.cend(); ++it) {
        // The first line is exempt from the test: it is the scene's own heading, and stopping
        // there would lose every note.
        if (it != inicio && it->tipo == u"scene_heading")
            break;
        const QJsonValue lista = it->resto.value(u"notas");
        if (!lista.isArray())
            continue;
        for (const QJsonValue &nota : lista.toArray()) {
            if (nota.isObject())
                notas.append({nota.toObject(), it->id});
        }
    }
    return notas;
}

QFont fuenteDe(const QWidget &w, qreal escala, bool negrita = false)
{
    QFont fuente = w.font();
    // Needs a font sized in points, since Qt reports -1 as the point size of one sized in pixels.
    fuente.setPointSizeF(fuente.pointSizeF() * escala);
    fuente.setBold(negrita);
    return fuente;
}

} // namespace

NotasDeEscena::NotasDeEscena(const QString &escenaId, VentanaEditor &control, QWidget *padre)
    : QWidget(padre)
    , m_escenaId(escenaId)
    , m_control(&control)
    , m_lista(new QVBoxLayout(this))
{
    m_lista->setContentsMargins(0, 0, 0, 0);
    m_lista->setSpacing(6);
    if (control.sesion)
        connect(control.sesion, &SesionGuion::renglonesCambiados, this, &NotasDeEscena::construir);
    construir();
}

void NotasDeEscena::construir()
{
    // Rebuilt on every change of the lines, which may come from a click on an entry: the old
    // entries go once that click is over.
    while (QLayoutItem *elemento = m_lista->takeAt(0)) {
        // takeAt() hands over the layout item but leaves its widget alive under this one, so each
        // is disposed of separately.
        if (QWidget *w = elemento->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete elemento;
    }
    // Entries exist only when the controller and its session do, which is what lets the loop below
    // dereference m_control.
    const QList<NotaDeLinea> notas = m_control && m_control->sesion
        ? notasDeLaEscena(m_control->sesion->renglones(), m_escenaId)
        : QList<NotaDeLinea> {};
    if (notas.isEmpty()) {
        auto *vacia = new QLabel(tr("Sin notas todavía."));
        vacia->setObjectName(QStringLiteral("sinNotas"));
        vacia->setFont(fuenteDe(*this, 0.85));
        vacia->setForegroundRole(QPalette::PlaceholderText);
        m_lista->addWidget(vacia);
        return;
    }
    for (const NotaDeLinea &entrada : notas) {
        auto *boton = new QPushButton;
        boton->setObjectName(QStringLiteral("nota"));
        boton->setFlat(true);
        boton->setCursor(Qt::PointingHandCursor);
        auto *fila = new QHBoxLayout(boton);
        fila->setContentsMargins(0, 0, 0, 0);
        fila->setSpacing(6);
        // The author's circle at 80 % of its size, in the room of the full one.
        auto *hueco = new QWidget;
        hueco->setFixedSize(22, 22);
        auto *avatar = new Avatar(entrada.nota, *m_control, hueco);
        avatar->setFixedSize(18, 18);
        avatar->move(2, 2);
        hueco->setAttribute(Qt::WA_TransparentForMouseEvents);
        fila->addWidget(hueco, 0, Qt::AlignTop);
        auto *columna = new QVBoxLayout;
        columna->setContentsMargins(0, 0, 0, 0);
        columna->setSpacing(1);
        fila->addLayout(columna, 1);
        auto *nombre = new QLabel(Notas::nombre(entrada.nota, m_control->nombreDueno));
        nombre->setObjectName(QStringLiteral("autor"));
        nombre->setFont(fuenteDe(*this, 0.75, true));
        const QJsonValue texto = entrada.nota.value(u"contenido");
        auto *contenido = new QLabel(texto.isString() ? texto.toString() : QString());
        contenido->setObjectName(QStringLiteral("contenido"));
        QFont letra = fuenteDe(*this, 0.85);
        // A note counts as resolved when "resuelta" holds an object; a missing key, null or a
        // boolean leaves the text plain.
        letra.setStrikeOut(entrada.nota.value(u"resuelta").isObject());
        contenido->setFont(letra);
        contenido->setWordWrap(true);
        // Room for two lines of this same font; longer text is cut off.
        contenido->setMaximumHeight(2 * QFontMetrics(letra).lineSpacing());
        for (QLabel *etiqueta : {nombre, contenido}) {
            etiqueta->setAttribute(Qt::WA_TransparentForMouseEvents);
            columna->addWidget(etiqueta);
        }
        // A push button sizes itself from its own text and icon, not from a layout inside it, so
        // without this the entry would collapse.
        boton->setMinimumHeight(fila->sizeHint().height());
        const NotaAbierta abierta {entrada.nota.value(u"id").toString(), entrada.renglonId};
        QPointer<VentanaEditor> control = m_control;
        connect(boton, &QPushButton::clicked, this, [control, abierta] {
            if (control)
                control->notaAbierta = abierta;
        });
        m_lista->addWidget(boton);
    }
}
