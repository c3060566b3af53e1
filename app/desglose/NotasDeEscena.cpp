#include "NotasDeEscena.h"

#include "editor/ControlEditor.h"
#include "sesion/SesionGuion.h"

#include <QJsonArray>
#include <QLabel>
#include <QLayoutItem>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct NotaDeLinea
{
    QJsonObject nota;
    QString renglonId;
};

QList<NotaDeLinea> notasDeLaEscena(const QList<Renglon> &renglones, const QString &escenaId)
{
    QList<NotaDeLinea> notas;
    const auto inicio = std::find_if(renglones.cbegin(), renglones.cend(),
                                     [&escenaId](const Renglon &r) { return r.id == escenaId; });
    for (auto it = inicio; it != renglones.cend(); ++it) {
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
    fuente.setPointSizeF(fuente.pointSizeF() * escala);
    fuente.setBold(negrita);
    return fuente;
}

} // namespace

NotasDeEscena::NotasDeEscena(const QString &escenaId, ControlEditor &control, QWidget *padre)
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
    while (QLayoutItem *elemento = m_lista->takeAt(0)) {
        delete elemento->widget();
        delete elemento;
    }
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
        auto *columna = new QVBoxLayout(boton);
        columna->setContentsMargins(0, 0, 0, 0);
        columna->setSpacing(1);
        const QJsonValue autor = entrada.nota.value(u"autorNombre");
        auto *nombre = new QLabel(autor.isString() && !autor.toString().isEmpty()
                                      ? autor.toString()
                                      : (m_control ? m_control->nombreDueno : QString()));
        nombre->setFont(fuenteDe(*this, 0.75, true));
        auto *contenido = new QLabel(entrada.nota.value(u"contenido").toString());
        QFont letra = fuenteDe(*this, 0.85);
        letra.setStrikeOut(entrada.nota.value(u"resuelta").isObject());
        contenido->setFont(letra);
        contenido->setWordWrap(true);
        contenido->setMaximumHeight(2 * QFontMetrics(letra).lineSpacing());
        for (QLabel *etiqueta : {nombre, contenido}) {
            etiqueta->setAttribute(Qt::WA_TransparentForMouseEvents);
            columna->addWidget(etiqueta);
        }
        boton->setMinimumHeight(columna->sizeHint().height());
        const NotaAbierta abierta {entrada.nota.value(u"id").toString(), entrada.renglonId};
        QPointer<ControlEditor> control = m_control;
        connect(boton, &QPushButton::clicked, this, [control, abierta] {
            if (control)
                control->notaAbierta = abierta;
        });
        m_lista->addWidget(boton);
    }
}
