/*
 * Builds the sheet that starts a breakdown or a review of one, and swaps its content with the
 * assistant's state. refrescar() replaces the whole face with progress, a refusal or the options,
 * both when Nexvia signals a change and after a failed consent. Choices therefore live outside the
 * widgets: the options are written to QSettings as they are toggled, while the consent tick and
 * the last error are kept in members. iniciar() confirms the loss of unreviewed results, records
 * consent if needed, builds the request from the stored options with pedido(), closes the sheet
 * and only then starts the job.
 */
#include "VistaDesglosarIa.h"

#include "asistente/AvisoConsentimiento.h"
#include "comun/Error.h"
#include "plataforma/Avisos.h"
#include "plataforma/Escritorio.h"
#include "sesion/Nexvia.h"
#include "sesion/SesionGuion.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using namespace Qt::StringLiterals;

// The stored options, shared by every script (the review sheet reads the wardrobe one too).
const QString claveUtileria = u"tl.ia.utileria"_s;
const QString claveAutorevision = u"tl.ia.autorevision"_s;
const QString claveScriptDays = u"tl.ia.scriptdays"_s;
const QString claveVestuario = u"tl.ia.vestuariopordia"_s;

QString utileriaGuardada()
{
    const QString valor = QSettings().value(claveUtileria).toString();
    // Any value but "props", including none stored yet, falls back to the recommended way, so the
    // request carries one of two known values.
    return valor == u"props" ? valor : u"separada"_s;
}

bool opcionGuardada(const QString &clave)
{
    return QSettings().value(clave, false).toBool();
}

QFont escalada(const QFont &base, qreal factor, QFont::Weight peso = QFont::Normal)
{
    // Only the size and weight change, so the window's font family is kept. From a 10 pt font the
    // title gets 12.5 pt, the callout 9.5 and the caption 8.5.
    QFont letra = base;
    letra.setPointSizeF(base.pointSizeF() * factor);
    letra.setWeight(peso);
    return letra;
}

// The fonts of the sheet's texts, relative to the window's: a title, a callout and a caption.
QFont titulo(const QFont &base)
{
    return escalada(base, 1.25, QFont::DemiBold);
}
QFont llamada(const QFont &base, QFont::Weight peso = QFont::Normal)
{
    return escalada(base, 0.95, peso);
}
QFont pie(const QFont &base)
{
    return escalada(base, 0.85);
}

// Texts may come from the service: they are shown as they are, never as markup.
QLabel *texto(const QString &contenido, const QFont &letra, QWidget *padre,
              const QString &nombre = {}, bool secundario = false)
{
    auto *etiqueta = new QLabel(padre);
    etiqueta->setTextFormat(Qt::PlainText);
    etiqueta->setText(contenido);
    etiqueta->setFont(letra);
    etiqueta->setWordWrap(true);
    etiqueta->setObjectName(nombre);
    if (secundario)
        etiqueta->setForegroundRole(QPalette::PlaceholderText);
    return etiqueta;
}

// A number of the progress record taken whole (fractions cut off); anything else is absent.
std::optional<qint64> numeroDe(const QJsonValue &valor)
{
    // The empty result lets the caller choose its own default: avance() takes 0 for the parts done
    // and 1 for the total.
    if (!valor.isDouble() || !std::isfinite(valor.toDouble()))
        return std::nullopt;
    // The limit is that of int, because avance() hands these numbers to a progress bar that takes
    // int. 7.9 gives 7 and 3e9 gives 2147483647.
    constexpr double tope = double(std::numeric_limits<int>::max());
    return qint64(std::trunc(std::clamp(valor.toDouble(), -tope, tope)));
}

// The label and its hint beside a check or radio button: clicking the texts clicks the button,
// and a long title wraps instead of widening the sheet.
class Rotulo : public QWidget
{
public:
    Rotulo(QAbstractButton *boton, const QString &titulo, const QString &pista, QWidget *padre)
        : QWidget(padre)
        , m_boton(boton)
    {
        auto *columna = new QVBoxLayout(this);
        columna->setContentsMargins(0, 0, 0, 0);
        columna->setSpacing(2);
        auto *rotulo = texto(titulo, font(), this, u"titulo"_s);
        rotulo->setBuddy(boton);
        columna->addWidget(rotulo);
        columna->addWidget(texto(pista, pie(font()), this, u"pista"_s, true));
    }

protected:
    void mouseReleaseEvent(QMouseEvent *evento) override
    {
        // Acting on release, and only inside the widget, lets the user cancel by dragging away, as
        // with a real button. click() goes through the button itself, so its toggled handlers run
        // and a radio button that is already chosen stays chosen.
        if (evento->button() == Qt::LeftButton && rect().contains(evento->position().toPoint())
            && m_boton->isEnabled())
            m_boton->click();
    }

private:
    QAbstractButton *m_boton;
};

// One option: the button at the top of its texts; the row goes where the button is placed.
template<typename Boton>
Boton *opcion(const QString &nombre, const QString &titulo, const QString &pista, QWidget *padre)
{
    // Returns the button, not the row: the caller connects to the button and must add its
    // parentWidget() to the layout, or the texts would stay outside the column.
    auto *fila = new QWidget(padre);
    fila->setObjectName(nombre + u"Fila"_s);
    auto *caja = new QHBoxLayout(fila);
    caja->setContentsMargins(0, 0, 0, 0);
    auto *boton = new Boton(fila);
    boton->setObjectName(nombre);
    boton->setAccessibleName(titulo);
    boton->setAccessibleDescription(pista);
    caja->addWidget(boton, 0, Qt::AlignTop);
    caja->addWidget(new Rotulo(boton, titulo, pista, fila), 1);
    return boton;
}

QPushButton *botonSinDefecto(const QString &rotulo, const QString &nombre, QWidget *padre)
{
    auto *boton = new QPushButton(rotulo, padre);
    boton->setObjectName(nombre);
    // In a dialog, push buttons are auto-default unless told otherwise, and one with the focus
    // would take Return from the start button.
    boton->setAutoDefault(false);
    return boton;
}

} // namespace

VistaDesglosarIa::VistaDesglosarIa(QString tipo, SesionGuion &sesion, QWidget *padre)
    : QDialog(padre)
    , m_tipo(std::move(tipo))
    , m_sesion(&sesion)
{
    setObjectName(u"desglosarIa"_s);
    const QString encabezado
        = esRevision() ? tr("Revisar desglose") : tr("Desglosar automáticamente");
    setWindowTitle(encabezado);
    setWindowModality(Qt::WindowModal);
    setFixedWidth(480);
    m_columna = new QVBoxLayout(this);
    m_columna->setContentsMargins(20, 20, 20, 20);
    m_columna->setSpacing(14);
    m_columna->addWidget(texto(encabezado, titulo(font()), this, u"titulo"_s));

    Nexvia *nexvia = &sesion.nexvia();
    connect(nexvia, &Nexvia::estadoCambiado, this, &VistaDesglosarIa::refrescar);
    connect(nexvia, &Nexvia::consentidoCambiado, this, &VistaDesglosarIa::refrescar);
    // Needs m_columna, so it runs after the layout exists, and gives the sheet its first face
    // without waiting for a signal.
    refrescar();
}

bool VistaDesglosarIa::esRevision() const
{
    // Any other kind is treated as a full breakdown; pedido() still sends m_tipo exactly as given.
    return m_tipo == u"revision";
}

QString VistaDesglosarIa::boton() const
{
    const bool consentido = m_sesion && m_sesion->nexvia().consentido();
    if (esRevision())
        return consentido ? tr("Revisar") : tr("Aceptar y revisar");
    return consentido ? tr("Desglosar") : tr("Aceptar y desglosar");
}

void VistaDesglosarIa::refrescar()
{
    // The old face may hold the control whose change brought us here.
    if (m_contenido) {
        // Hidden and taken out of the layout now, because deleteLater() leaves the old face alive
        // until control returns to the event loop, and until then it would show beside the new
        // one.
        m_contenido->hide();
        m_columna->removeWidget(m_contenido);
        m_contenido->deleteLater();
    }
    // The start button belongs to the old face. Only opciones() sets it again, so with the other
    // two faces it stays null and actualizarBoton() returns early.
    m_empezar = nullptr;
    const QJsonObject estado = m_sesion ? m_sesion->nexvia().estado() : QJsonObject();
    const QJsonValue analizando = estado.value(u"analizando");
    const QJsonValue impedimento = estado.value(u"impedimento");
    // A running job comes first, even if the state also holds an impediment, so its progress and
    // stop button stay reachable.
    if (analizando.isObject())
        m_contenido = avance(analizando.toObject());
    else if (impedimento.isString())
        m_contenido = rechazo(impedimento.toString());
    else
        m_contenido = opciones();
    m_columna->addWidget(m_contenido);
    // A layout shows a new child of a visible sheet only once events run; the new face replaces
    // the old one at once.
    if (isVisible())
        m_contenido->show();
    // The faces differ in height; the width stays fixed at 480.
    adjustSize();
}

QWidget *VistaDesglosarIa::avance(const QJsonObject &r)
{
    auto *cara = new QWidget(this);
    cara->setObjectName(u"avance"_s);
    auto *columna = new QVBoxLayout(cara);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(10);

    const qint64 hechos = numeroDe(r.value(u"hechos")).value_or(0);
    // At least 1, because a progress bar with the range 0 to 0 turns into a busy indicator.
    const qint64 total = std::max<qint64>(1, numeroDe(r.value(u"total")).value_or(1));
    const bool deteniendo = r.value(u"deteniendo").toBool(false);
    const QJsonValue mio = r.value(u"mio");

    // Only an explicit false hides the bar and names the author. A record without the value gets
    // the bar but no stop button, since that one requires an explicit true.
    if (mio.isBool() && !mio.toBool()) {
        const QString autor = r.value(u"autor").toString();
        columna->addWidget(texto(tr("%1 está desglosando el guion automáticamente.").arg(autor),
                                 font(), cara, u"autor"_s, true));
    } else {
        QString etiqueta;
        if (deteniendo)
            etiqueta = tr("Deteniendo…");
        else if (r.value(u"fase").toString() == u"unificando")
            etiqueta = tr("Unificando…");
        else if (r.value(u"tipo").toString() == u"revision")
            etiqueta = tr("Revisando con Nexvia");
        else
            etiqueta = tr("Analizando con Nexvia");
        columna->addWidget(texto(etiqueta, font(), cara, u"etiqueta"_s));
        auto *barra = new QProgressBar(cara);
        barra->setObjectName(u"barra"_s);
        barra->setTextVisible(false);
        barra->setRange(0, int(total));
        // QProgressBar ignores a value outside its range, so a count above the total is held to it
        // and fills the bar.
        barra->setValue(int(std::clamp<qint64>(hechos, 0, total)));
        columna->addWidget(barra);
        columna->addWidget(texto(QString::number(hechos) + u'/' + QString::number(total),
                                 pie(font()), cara, u"cuenta"_s, true));
    }

    auto *fila = new QHBoxLayout;
    fila->addStretch();
    if (mio.toBool(false) && !deteniendo) {
        auto *detener = botonSinDefecto(tr("Detener el desglose automático"), u"detener"_s, cara);
        QPalette rojo = detener->palette();
        rojo.setColor(QPalette::ButtonText, QColor(220, 38, 38));
        detener->setPalette(rojo);
        connect(detener, &QPushButton::clicked, this, [this] {
            if (m_sesion)
                m_sesion->nexvia().detenerDesglose();
        });
        fila->addWidget(detener);
    }
    auto *cerrar = botonSinDefecto(tr("Cerrar"), u"cerrar"_s, cara);
    // Closing only dismisses the sheet; it does not ask for the job to be stopped.
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    fila->addWidget(cerrar);
    columna->addLayout(fila);
    return cara;
}

QWidget *VistaDesglosarIa::rechazo(const QString &impedimento)
{
    auto *cara = new QWidget(this);
    cara->setObjectName(u"rechazo"_s);
    auto *columna = new QVBoxLayout(cara);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(14);
    // This face has no start button: the state must lose its impediment, and refrescar() run
    // again, before the options appear.
    columna->addWidget(texto(impedimento, font(), cara, u"impedimento"_s, true));
    auto *fila = new QHBoxLayout;
    fila->addStretch();
    auto *cerrar = botonSinDefecto(tr("Cerrar"), u"cerrar"_s, cara);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    fila->addWidget(cerrar);
    columna->addLayout(fila);
    return cara;
}

QWidget *VistaDesglosarIa::opciones()
{
    auto *cara = new QWidget(this);
    cara->setObjectName(u"opciones"_s);
    auto *columna = new QVBoxLayout(cara);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(12);

    if (esRevision())
        columna->addWidget(texto(
            tr("Revisa lo que ya está desglosado: lo que falta, lo que habría que corregir y lo "
               "que conviene tener en cuenta. Nada cambia en tu desglose hasta que lo apliques."),
            llamada(font()), cara, u"explicacion"_s, true));

    columna->addWidget(texto(tr("¿Cómo separamos la utilería?"), llamada(font(), QFont::DemiBold),
                             cara, u"pregunta"_s));
    // Each radio button sits in a row of its own, and Qt makes only siblings exclusive by
    // themselves. Without the group both could be checked at once.
    auto *utileria = new QButtonGroup(cara);
    const QString elegida = utileriaGuardada();
    const QList<std::tuple<QString, QString, QString>> maneras {
        {u"separada"_s, tr("Sólo lo que usan los personajes en Props (recomendado)"),
         tr("Un celular o una taza que alguien toma van en Props. Lo que sólo está en el set (la "
            "mercancía de un puesto, objetos de fondo) va en Departamento de Arte.")},
        {u"props"_s, tr("Toda la utilería en Props"),
         tr("Lo que usan los personajes y lo que sólo está en el set, junto en Props.")}};
    for (const auto &[valor, rotulo, pista] : maneras) {
        auto *radio = opcion<QRadioButton>(valor, rotulo, pista, cara);
        // Set before toggled is connected, so that restoring the choice does not write it back to
        // the settings.
        radio->setChecked(valor == elegida);
        utileria->addButton(radio);
        columna->addWidget(radio->parentWidget());
        connect(radio, &QRadioButton::toggled, this, [valor](bool marcado) {
            // A change of choice fires toggled on both buttons; only the one switched on stores
            // its value, otherwise the order of the two signals would decide what is kept.
            if (marcado)
                QSettings().setValue(claveUtileria, valor);
        });
    }

    // A review gets none of these three options, and pedido() sends them as false for it whatever
    // is stored.
    if (!esRevision()) {
        auto *autorevision = opcion<QCheckBox>(
            u"autorevision"_s, tr("Revisar el resultado antes de mostrarlo"),
            tr("Más preciso: Nexvia revisa su propio desglose y corrige lo que encuentre."), cara);
        autorevision->setChecked(opcionGuardada(claveAutorevision));
        connect(autorevision, &QCheckBox::toggled, this,
                [](bool activo) { QSettings().setValue(claveAutorevision, activo); });
        columna->addWidget(autorevision->parentWidget());

        auto *scriptDays = opcion<QCheckBox>(
            u"scriptDays"_s, tr("Intuir script days"),
            tr("En qué día de la historia pasa cada escena que todavía no tiene uno. Los "
               "flashbacks y sueños quedan como FB1, FB2…"),
            cara);
        scriptDays->setChecked(opcionGuardada(claveScriptDays));
        columna->addWidget(scriptDays->parentWidget());
        auto *vestuario = opcion<QCheckBox>(
            u"vestuarioPorDia"_s,
            tr("Añadir entradas de Wardrobe y Maquillaje y peinados para personajes por cada "
               "script day"),
            tr("Por ejemplo, «W - ANA - 3» y «MP - ANA - 3» en cada escena del día 3 donde está "
               "Ana."),
            cara);
        // Disabled, the box keeps showing what is stored: turning script days back on brings
        // the same choice back.
        vestuario->setChecked(opcionGuardada(claveVestuario));
        // Set once by hand, because the connection below only reacts to later changes.
        vestuario->setEnabled(scriptDays->isChecked());
        connect(vestuario, &QCheckBox::toggled, this,
                [](bool activo) { QSettings().setValue(claveVestuario, activo); });
        connect(scriptDays, &QCheckBox::toggled, this, [vestuario](bool activo) {
            // Only this option's own key is written; the wardrobe choice is left stored and
            // pedido() masks it while script days are off.
            QSettings().setValue(claveScriptDays, activo);
            vestuario->setEnabled(activo);
        });
        columna->addWidget(vestuario->parentWidget());
    }

    if (m_sesion && !m_sesion->nexvia().consentido()) {
        // Starts from m_acepto, so a tick the user already gave survives when refrescar() rebuilds
        // the face.
        auto *aviso = new AvisoConsentimiento(
            m_acepto,
            tr("Para sugerirte el desglose, el texto de este guion (encabezados, acción, "
               "personajes y diálogos) se envía a Anthropic, que lo procesa con su modelo Claude "
               "y nos devuelve las sugerencias."),
            cara);
        connect(aviso, &AvisoConsentimiento::aceptoCambiado, this, [this](bool acepto) {
            // Acceptance is only remembered here and enables the start button; iniciar() is what
            // records it on the service.
            m_acepto = acepto;
            actualizarBoton();
        });
        columna->addWidget(aviso);
    }

    // The message stays through rebuilds until the next start clears it.
    if (m_error) {
        QLabel *error = texto(*m_error, pie(font()), cara, u"error"_s);
        QPalette rojo = error->palette();
        rojo.setColor(QPalette::WindowText, QColor(255, 59, 48));
        error->setPalette(rojo);
        columna->addWidget(error);
    }

    auto *fila = new QHBoxLayout;
    fila->addStretch();
    auto *cancelar = botonSinDefecto(tr("Cancelar"), u"cancelar"_s, cara);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    fila->addWidget(cancelar);
    m_empezar = new QPushButton(boton(), cara);
    m_empezar->setObjectName(u"empezar"_s);
    // Return starts the job from here, as the other buttons are not auto-default. While disabled,
    // the button does not react to it.
    m_empezar->setDefault(true);
    // The returned task is dropped, but a QCoro coroutine goes on running without it. It can thus
    // outlive the sheet, which is why iniciar() watches itself through a QPointer.
    connect(m_empezar, &QPushButton::clicked, this, [this] { iniciar(); });
    fila->addWidget(m_empezar);
    columna->addLayout(fila);
    // Sets whether the new button is enabled, which its construction does not do.
    actualizarBoton();
    return cara;
}

void VistaDesglosarIa::actualizarBoton()
{
    if (!m_empezar)
        return;
    const bool consentido = m_sesion && m_sesion->nexvia().consentido();
    m_empezar->setText(boton());
    // Three things are needed: a live session, no start under way, and consent either recorded
    // already or ticked in this sheet.
    m_empezar->setEnabled(m_sesion && !m_enviando && (consentido || m_acepto));
}

QJsonObject VistaDesglosarIa::pedido() const
{
    const bool revision = esRevision();
    // The options are read from the settings, where each toggle has already put them, not from the
    // widgets. With script days off and wardrobe on in the settings, vestuarioPorDia goes out as
    // false, because it depends on the days.
    const bool scriptDays = !revision && opcionGuardada(claveScriptDays);
    return {{u"tipo"_s, m_tipo},
            {u"utileria"_s, utileriaGuardada()},
            {u"autorevision"_s, !revision && opcionGuardada(claveAutorevision)},
            {u"scriptDays"_s, scriptDays},
            {u"vestuarioPorDia"_s, scriptDays && opcionGuardada(claveVestuario)}};
}

QCoro::Task<> VistaDesglosarIa::iniciar()
{
    // After a suspension or a dialog the sheet, the session or the assistant may be gone. These
    // pointers turn null then, and from there on members are reached through yo, not this.
    QPointer<VistaDesglosarIa> yo(this);
    QPointer<SesionGuion> sesion = m_sesion;
    if (!sesion || m_enviando)
        co_return;
    QPointer<Nexvia> nexvia(&sesion->nexvia());

    // Unreviewed results are replaced by the new job's: the user says so first.
    const int pendientes = nexvia->pendientes();
    if (pendientes > 0) {
        const bool seguir = esRevision()
            ? Escritorio::actual().confirmar(
                tr("¿Revisar el desglose?"),
                tr("Tienes %1 resultado(s) de Nexvia sin revisar: se reemplazan "
                   "por los nuevos.")
                    .arg(pendientes),
                tr("Revisar"))
            : Escritorio::actual().confirmar(
                tr("¿Volver a desglosar?"),
                tr("Tienes %1 resultado(s) de Nexvia sin revisar: se reemplazan "
                   "por los nuevos.")
                    .arg(pendientes),
                tr("Volver a desglosar"));
        // The question may take any amount of time, so everything is checked again: the answer,
        // that the sheet and the assistant still exist, and that no other start got ahead
        // meanwhile.
        if (!seguir || !yo || !nexvia || yo->m_enviando)
            co_return;
    }

    // Set before the first suspension, so that a second press returns at the top of the method
    // instead of sending another request.
    m_enviando = true;
    m_error.reset();
    actualizarBoton();

    if (!nexvia->consentido()) {
        // Consent must be recorded before the job is started. A failure is kept aside and handled
        // after the try block, once it is known that the sheet still exists to show it.
        std::optional<QString> fallo;
        try {
            co_await nexvia->consentir();
        } catch (const Error &error) {
            fallo = error.descripcion();
        }
        if (!yo)
            co_return;
        if (fallo) {
            yo->m_error = fallo;
            // Cleared before refrescar(), or the rebuilt start button would be disabled and the
            // user could not try again.
            yo->m_enviando = false;
            yo->refrescar();
            co_return;
        }
    }
    // Closed meanwhile (Cancelar, Escape): the user no longer wants the job.
    if (!nexvia || !yo->isVisible()) {
        yo->m_enviando = false;
        co_return;
    }

    // Read while the sheet surely exists: accept() emits signals whose handlers may destroy it.
    const QJsonObject opciones = yo->pedido();
    yo->accept();
    // The pill shows the job from here on; its failure is the assistant's to report.
    nexvia->iniciarDesglose(opciones);
    // Checked again because the sheet may not have survived accept(). If it did, clearing the flag
    // makes it usable for another start.
    if (yo) {
        yo->m_enviando = false;
        yo->actualizarBoton();
    }
}
