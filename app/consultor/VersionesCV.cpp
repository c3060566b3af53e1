/*
 * Builds the view of a rewrite result: a list of proposed versions with a bar of actions under it,
 * then a question asked back, each part shown only when the result holds it. The constructor reads
 * the JSON once and lays everything out; clicks go back to the consultant together with the
 * message `m`. While building, it sorts the controls into two groups by when they must be off.
 * From then on only `actualizar` changes the view, switching those groups as the consultant
 * signals a change.
 */
#include "VersionesCV.h"

#include "ComponentesCV.h"
#include "EstiloCV.h"
#include "plataforma/Iconos.h"
#include "sesion/Corvalis.h"
#include "sesion/SesionGuion.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonValue>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The label has no parent yet: the caller must add it to a layout, which gives it one.
QLabel *etiqueta(const QString &texto, const QFont &letra, const QColor &color)
{
    auto *rotulo = new QLabel(texto);
    // Left to itself, QLabel guesses the format and would render text that looks like HTML. The
    // names and questions shown here come from the result, so they must appear exactly as written.
    rotulo->setTextFormat(Qt::PlainText);
    rotulo->setFont(letra);
    QPalette colores = rotulo->palette();
    colores.setColor(QPalette::WindowText, color);
    rotulo->setPalette(colores);
    return rotulo;
}

// The lines of one version; entries that are not records are left out.
QList<QJsonObject> lineasDe(const QJsonArray &version)
{
    QList<QJsonObject> lineas;
    for (const QJsonValue &linea : version) {
        if (linea.isObject())
            lineas.append(linea.toObject());
    }
    return lineas;
}

} // namespace

VersionesCV::Fila::Fila(bool raya, QWidget *padre)
    : QWidget(padre)
    , m_raya(raya)
{ }

// The hairline is the row's own top pixel line, drawn over its full width, so it takes no extra
// space in the layout.
void VersionesCV::Fila::paintEvent(QPaintEvent *)
{
    if (!m_raya)
        return;
    QPainter pintor(this);
    pintor.fillRect(QRect(0, 0, width(), 1), EstiloCV::gris100);
}

VersionesCV::VersionesCV(Corvalis &cv, SesionGuion *sesion, const QJsonObject &m,
                         const QJsonObject &r, QWidget *padre)
    : QWidget(padre)
    , m_cv(&cv)
{
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(12);
    // Without a session there is no script to change, so that counts as read-only too.
    const bool soloLectura = !sesion || sesion->soloLectura();
    // The slots below hold this guarded pointer and test it at each click, since the consultant
    // may be gone by then.
    QPointer<Corvalis> consultor(&cv);
    // Makes a click slot that carries its own copy of the message, because the constructor's
    // references do not outlive it. An empty `indicacion` string and `std::nullopt` are different
    // requests, and both are passed on as they are.
    const auto afinar = [consultor, m](std::optional<QString> indicacion) {
        return [consultor, m, indicacion] {
            if (consultor)
                consultor->afinar(m, indicacion);
        };
    };

    // 1. The versions and the bar. A version that is not a list hides only itself: the others
    // keep their numbers, which are what the core replaces by.
    const QJsonArray versiones = r.value(u"versiones").toArray();
    const QJsonArray enfoques = r.value(u"enfoques").toArray();
    // An empty list still counts as a version and gets a row; with no list at all, the action bar
    // is left out as well.
    bool algunaVersion = false;
    for (const QJsonValue &valor : versiones)
        algunaVersion = algunaVersion || valor.isArray();
    if (algunaVersion) {
        auto *lista = new ListaCV;
        for (qsizetype i = 0; i < versiones.size(); ++i) {
            if (!versiones.at(i).isArray())
                continue;
            // The line depends on the rows already shown, not on `i`: if the first entry is not a
            // list, the row numbered 2 comes first and has no hairline.
            auto *fila = new Fila(!m_versiones.isEmpty());
            fila->setObjectName(u"version"_s);
            auto *pila = new QVBoxLayout(fila);
            pila->setContentsMargins(12, 10, 12, 10);
            pila->setSpacing(6);
            auto *cabecera = new QHBoxLayout;
            cabecera->setSpacing(6);
            cabecera->addWidget(etiqueta(QString::number(i + 1),
                                         EstiloCV::sistema(12, QFont::Medium), EstiloCV::gris900));
            // Past the end of `enfoques`, `at` gives an undefined value, so a missing or short
            // list falls back to the numbered name: index 2 becomes "Versión 3".
            const QJsonValue enfoque = enfoques.at(i);
            const QString rotulo = enfoque.isString() && !enfoque.toString().isEmpty()
                ? enfoque.toString()
                : tr("Versión %1").arg(i + 1);
            auto *nombre = etiqueta(rotulo, EstiloCV::sistema(12), EstiloCV::gris500);
            nombre->setObjectName(u"enfoque"_s);
            cabecera->addWidget(nombre);
            cabecera->addStretch(1);
            if (!soloLectura) {
                auto *reemplazar = new BotonAnillo(tr("Reemplazar"));
                reemplazar->setToolTip(tr("Reemplaza el pasaje en el guion (Ctrl+Z lo deshace)"));
                // `i` is the zero-based place in the whole array, skipped entries included; the
                // label shows it plus one.
                connect(reemplazar, &QAbstractButton::clicked, this, [consultor, m, i] {
                    if (consultor)
                        consultor->reemplazar(m, i);
                });
                cabecera->addWidget(reemplazar);
                m_mientrasEnvia.append(reemplazar);
            }
            pila->addLayout(cabecera);
            pila->addWidget(new RenglonesGuionCV(lineasDe(versiones.at(i).toArray())));
            lista->agregar(fila);
            m_versiones.append(fila);
        }

        // The bar of actions, always under a hairline.
        m_barra = new Fila(true);
        m_barra->setObjectName(u"acciones"_s);
        auto *barra = new QHBoxLayout(m_barra);
        barra->setContentsMargins(12, 8, 12, 8);
        barra->setSpacing(14);
        if (!soloLectura) {
            // "Otras tres" sends a present but empty instruction, while "Otra indicación…" sends
            // none at all, as the "Responder" button below does.
            const struct
            {
                QString titulo;
                std::optional<QString> indicacion;
            } pedidos[] = {{tr("Otras tres"), QString()},
                           {tr("Más cortas"), tr("Más cortas")},
                           {tr("Más intensas"), tr("Más intensas")},
                           {tr("Otra indicación…"), std::nullopt}};
            for (const auto &pedido : pedidos) {
                auto *boton = new BotonTexto(pedido.titulo, EstiloCV::ambar700);
                connect(boton, &QAbstractButton::clicked, this, afinar(pedido.indicacion));
                barra->addWidget(boton);
            }
        }
        barra->addStretch(1);
        auto *descartar = new BotonTexto(tr("Descartar"), EstiloCV::gris500);
        connect(descartar, &QAbstractButton::clicked, this, [consultor, m] {
            if (consultor)
                consultor->resolver(m, u"reescritura"_s);
        });
        barra->addWidget(descartar);
        lista->agregar(m_barra);
        // Disabling the bar disables every button in it, "Descartar" included, so they need no
        // entries of their own.
        m_mientrasResponde.append(m_barra);
        columna->addWidget(lista);
    }

    // 2. The question asked back: the writer answers it in the compose box.
    const QJsonValue duda = r.value(u"duda");
    // Independent of the versions: a result may bring both, and the question then stands below the
    // list.
    if (duda.isString() && !duda.toString().isEmpty()) {
        auto *fila = new QWidget;
        fila->setObjectName(u"duda"_s);
        auto *renglon = new QHBoxLayout(fila);
        renglon->setContentsMargins(0, 0, 0, 0);
        renglon->setSpacing(8);
        auto *simbolo = new QLabel;
        // 13 × 1.15 = 14.95, rounded to 15 pixels a side.
        const int lado = qRound(13 * 1.15);
        simbolo->setPixmap(
            Iconos::icono(u"questionmark.circle"_s, EstiloCV::gris400).pixmap(lado, lado));
        renglon->addWidget(simbolo, 0, Qt::AlignTop);
        QFont voz = EstiloCV::voz();
        voz.setPointSizeF(14.5);
        auto *pregunta = etiqueta(duda.toString(), voz, EstiloCV::gris800);
        pregunta->setWordWrap(true);
        pregunta->setTextInteractionFlags(Qt::TextSelectableByMouse);
        renglon->addWidget(pregunta, 1, Qt::AlignTop);
        auto *responder = new BotonTexto(tr("Responder"), EstiloCV::ambar700);
        connect(responder, &QAbstractButton::clicked, this, afinar(std::nullopt));
        renglon->addWidget(responder, 0, Qt::AlignTop);
        m_mientrasResponde.append(responder);
        columna->addWidget(fila);
    }

    connect(&cv, &Corvalis::enviandoCambiado, this, &VersionesCV::actualizar);
    connect(&cv, &Corvalis::cvCambiado, this, &VersionesCV::actualizar);
    // The signals only tell of later changes, so the starting state has to be set by hand, once
    // both groups are filled.
    actualizar();
}

void VersionesCV::actualizar()
{
    if (!m_cv)
        return;
    const bool enviando = m_cv->enviando;
    // With something pending but nothing being sent, the replace buttons stay usable while the bar
    // and the answer button are off; sending turns both groups off.
    const bool ocupado = enviando || m_cv->pendiente();
    for (QWidget *uno : std::as_const(m_mientrasEnvia))
        uno->setEnabled(!enviando);
    for (QWidget *uno : std::as_const(m_mientrasResponde))
        uno->setEnabled(!ocupado);
}
