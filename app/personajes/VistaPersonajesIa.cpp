// The assistant on the character sheet: its button, the failure and consent notice under a
// section, and the two requests for proposals with what they leave in the window state.
#include "VistaPersonajes.h"

#include "EstiloFicha.h"
#include "ventana/MotivosControles.h"

#include "asistente/AvisoConsentimiento.h"
#include "comun/Error.h"
#include "plataforma/Escritorio.h"
#include "plataforma/Iconos.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "servicio/ErrorIa.h"
#include "sesion/Nexvia.h"
#include "sesion/SesionGuion.h"
#include "ventana/VentanaEditor.h"

#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A reply value as text: a string unchanged, a number in decimal digits, anything else empty.
QString comoTexto(const QJsonValue &valor)
{
    // A scene that comes as the number 12 or as the string "12" gives the same text, 12. Seventeen
    // significant digits are enough for a double to survive the trip through text. A bool, a null,
    // an object or a missing key ends as the empty string, which proponerArco tests for in a
    // moment's scene.
    if (valor.isString())
        return valor.toString();
    if (valor.isDouble())
        return QString::number(valor.toDouble(), 'g', 17);
    return {};
}

} // namespace

// The row's look is settled here from iaCargando and nothing updates it later, so a change of
// state shows when the row is built again after cambiado.
QWidget *VistaPersonajes::botonIa(const QString &clave, const QString &titulo,
                                  std::function<QCoro::Task<>()> accion, QWidget *padre)
{
    auto *fila = new QWidget(padre);
    fila->setObjectName(u"ia_"_s + clave);
    auto *disposicion = new QHBoxLayout(fila);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->setSpacing(6);
    // An unset iaCargando equals no key, so the spinner appears just in the row whose request is
    // running.
    const bool leyendo = m_e.iaCargando == clave;
    auto *boton = new QPushButton(fila);
    boton->setObjectName(QStringLiteral("boton"));
    boton->setAutoDefault(false);
    if (leyendo) {
        auto *girando = new QProgressBar(fila);
        girando->setObjectName(QStringLiteral("girando"));
        // An empty range turns the bar into Qt's busy indicator, with no percentage to keep.
        girando->setRange(0, 0);
        girando->setTextVisible(false);
        girando->setFixedSize(16, 16);
        disposicion->addWidget(girando);
        boton->setText(tr("Leyendo sus escenas…"));
    } else {
        boton->setIcon(Iconos::icono(QStringLiteral("sparkles")));
        boton->setText(titulo);
    }
    const bool local = m_sesion.esLocal();
    // The last argument is false while a request runs for either key, not just this row's: both
    // share the one iaCargando.
    MotivosControles::habilitar(
        *boton, local ? tr("Sube el guion a Tavorline para usar Nexvia.") : QString(),
        !m_e.iaCargando);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
    // being awaited.
    connect(boton, &QPushButton::clicked, this, [accion = std::move(accion)] { accion(); });
    disposicion->addWidget(boton);
    return fila;
}

QWidget *VistaPersonajes::avisoIa(const QString &texto, QWidget *padre)
{
    auto *aviso = new QWidget(padre);
    aviso->setObjectName(QStringLiteral("avisoIa"));
    auto *columna = new QVBoxLayout(aviso);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(4);
    QLabel *error = EstiloFicha::error(texto, aviso);
    error->setObjectName(QStringLiteral("errorIa"));
    error->setWordWrap(true);
    columna->addWidget(error);
    // The consent box joins the error just when llamarIa noted that consent was the cause; other
    // failures show their text alone.
    if (m_e.faltaConsentimiento) {
        auto *consentimiento
            = new AvisoConsentimiento(m_sesion.nexvia().consentido(), std::nullopt, aviso);
        connect(consentimiento, &AvisoConsentimiento::aceptoCambiado, this, [this](bool acepto) {
            // Taking the tick back stores nothing: the consent, once given, stays.
            if (acepto)
                consentirIa();
        });
        columna->addWidget(consentimiento);
    }
    return aviso;
}

// Stores the consent, then clears what its absence left in the state. The refused request is not
// repeated: the user presses the button again.
QCoro::Task<> VistaPersonajes::consentirIa()
{
    // The window can close during the wait, so after it members are reached through these pointers
    // and not through this.
    QPointer<VistaPersonajes> yo(this);
    QPointer<VentanaEditor> control(&m_control);
    QPointer<Nexvia> nexvia(&m_sesion.nexvia());
    std::optional<QString> fallo;
    try {
        co_await nexvia->consentir();
    } catch (const Error &error) {
        fallo = error.descripcion();
    }
    if (fallo) {
        if (control)
            Escritorio::actual().alertar(*fallo);
        // The tick goes back to what the assistant holds.
        if (yo)
            Q_EMIT yo->m_e.cambiado();
        co_return;
    }
    if (!yo)
        co_return;
    // Consent serves both sections, so the errors of both are cleared, whichever of them showed
    // the notice.
    yo->m_e.faltaConsentimiento = false;
    yo->m_e.iaError.clear();
    yo->m_e.iaErrorArco.clear();
    Q_EMIT yo->m_e.cambiado();
}

// Runs one request with the loading mark, the flush and the error handling that both callers
// share. True means that trabajo ended without an error and the view still exists; only then may a
// caller use its result. The arguments are taken by value because they must outlive the waits.
QCoro::Task<bool> VistaPersonajes::llamarIa(QString clave, std::function<QCoro::Task<>()> trabajo)
{
    QPointer<VistaPersonajes> yo(this);
    QPointer<SesionGuion> sesion(&m_sesion);
    // The old errors go before the first signal, so a new attempt does not show the last one's
    // failure beside its spinner.
    m_e.iaError.clear();
    m_e.iaErrorArco.clear();
    m_e.faltaConsentimiento = false;
    m_e.iaCargando = clave;
    Q_EMIT m_e.cambiado();
    // The service reads the script as it stores it: what is typed and not yet handed over goes
    // first, then every queued update and a save, whatever their outcome.
    m_sesion.vaciarEditorSiHay();
    co_await sesion->volcar();
    if (!yo || !sesion)
        co_return false;

    std::optional<QString> fallo;
    bool faltaConsentimiento = false;
    try {
        co_await trabajo();
    } catch (const ErrorIa &error) {
        // ErrorIa has its own handler because it alone tells whether consent was missing; for
        // other errors the flag stays false.
        fallo = error.mensaje();
        faltaConsentimiento = error.faltaConsentimiento();
    } catch (const Error &error) {
        fallo = error.descripcion();
    }
    if (!yo)
        co_return false;
    if (fallo) {
        yo->m_e.faltaConsentimiento = faltaConsentimiento;
        (clave == u"arco" ? yo->m_e.iaErrorArco : yo->m_e.iaError) = *fallo;
    }
    // The mark is taken off on success and failure alike, before the signal, so that whoever
    // redraws finds the buttons free.
    yo->m_e.iaCargando.reset();
    Q_EMIT yo->m_e.cambiado();
    co_return !fallo;
}

// Asks for proposals for the visible fields that are still empty and leaves them in sugerencias;
// nothing is written to the sheet here. With a visible and empty, b visible and filled, c hidden
// and empty, only a is requested.
QCoro::Task<> VistaPersonajes::llenarConIa(Personaje p)
{
    QStringList ids;
    for (const ConfigPersonajes::Campo &campo : m_e.config.campos)
        if (campo.visible && p.campos.value(campo.id).isEmpty())
            ids.append(campo.id);
    if (ids.isEmpty())
        co_return;

    QPointer<VistaPersonajes> yo(this);
    const QString codigo = m_sesion.codigo();
    QMap<QString, QString> propuestas;
    // The lambda may capture by reference: this coroutine's frame, which holds codigo, p, ids and
    // propuestas, stays alive while it awaits llamarIa.
    const bool hecho = co_await llamarIa(u"quien"_s, [&]() -> QCoro::Task<> {
        propuestas = co_await Cuenta::shared().cliente().iaFicha(codigo, p.nombre, ids);
    });
    if (!hecho || !yo)
        co_return;
    // An empty reply is no exception, so llamarIa reported success and the message has to be set
    // here.
    if (propuestas.isEmpty()) {
        yo->m_e.iaError = tr("Nexvia no encontró qué proponer para los campos vacíos.");
    } else {
        // New proposals are merged: one for the same field replaces the earlier one, those for
        // other fields stay.
        QHash<QString, QString> &propias = yo->m_e.sugerencias[p.nombre];
        for (auto it = propuestas.cbegin(); it != propuestas.cend(); ++it)
            propias.insert(it.key(), it.value());
    }
    // llamarIa signalled before the proposals were stored, so a second signal is needed to show
    // them.
    Q_EMIT yo->m_e.cambiado();
}

QCoro::Task<> VistaPersonajes::proponerArco(Personaje p)
{
    QPointer<VistaPersonajes> yo(this);
    const QString codigo = m_sesion.codigo();
    ArcoIa respuesta;
    const bool hecho = co_await llamarIa(u"arco"_s, [&]() -> QCoro::Task<> {
        respuesta = co_await Cuenta::shared().cliente().iaArco(codigo, p.nombre);
    });
    if (!hecho || !yo)
        co_return;
    EstadoPersonajes::ArcoPropuesto propuesto;
    for (const QJsonObject &objeto : respuesta.momentos) {
        Personaje::Momento m;
        m.escena = comoTexto(objeto.value(u"escena"));
        const QJsonValue texto = objeto.value(u"texto");
        m.texto = texto.isString() ? texto.toString() : QString();
        // A moment needs a scene and a text, and the text must be a real string. The id is made
        // after this test, so dropped moments use none.
        if (m.escena.isEmpty() || m.texto.isEmpty())
            continue;
        m.id = yo->nuevoId();
        m.numero = comoTexto(objeto.value(u"numero"));
        propuesto.momentos.append(m);
    }
    // The note is filled in when no moment was kept, whether the reply held none or all were
    // dropped above.
    if (propuesto.momentos.isEmpty())
        propuesto.nota = respuesta.nota.value_or(tr("Nexvia no encontró momentos en que cambie."));
    // Inserting replaces an earlier arc proposed for the same character, unlike the field
    // proposals, which are merged.
    yo->m_e.arcoPropuesto.insert(p.nombre, propuesto);
    Q_EMIT yo->m_e.cambiado();
}
