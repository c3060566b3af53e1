#include "Corvalis.h"

#include "almacen/EnVivoGuion.h"
#include "comun/TemporizadorContinuo.h"
#include "modelo/NumeracionEscenas.h"
#include "plataforma/Escritorio.h"
#include "sesion/Nexvia.h"
#include "sesion/SesionGuion.h"
#include "web/Web.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QSettings>
#include <QUrl>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

std::optional<QJsonObject> objetoEn(const std::optional<QJsonObject> &registro, QStringView clave)
{
    if (!registro)
        return std::nullopt;
    const QJsonValue valor = registro->value(clave);
    return valor.isObject() ? std::optional(valor.toObject()) : std::nullopt;
}

// The user's message carries a passage when its extras hold one.
bool conPasaje(const QJsonObject &mensaje)
{
    const QJsonValue datos = mensaje.value(u"datos");
    return datos.isObject() && datos.toObject().contains(u"seleccion");
}

} // namespace

Corvalis::Corvalis(QObject *padre)
    : QObject(padre)
{
    usarTemporizador(new TemporizadorContinuo);
}

Corvalis::~Corvalis() = default;

void Corvalis::usarTemporizador(Temporizador *temporizador)
{
    delete m_sondeo;
    m_sondeo = temporizador;
    m_sondeo->setParent(this);
    connect(m_sondeo, &Temporizador::vencido, this, [this] { cargar(); });
}

std::optional<qint64> Corvalis::id(const QJsonValue &valor)
{
    if (!valor.isDouble())
        return std::nullopt;
    const double numero = valor.toDouble();
    // Beyond 2^53 a double no longer tells neighbouring whole numbers apart.
    if (std::trunc(numero) != numero || std::abs(numero) > 9007199254740992.0)
        return std::nullopt;
    return qint64(numero);
}

QList<QJsonObject> Corvalis::mensajes() const
{
    return cacheMensajes().mensajes;
}

QList<QJsonObject> Corvalis::mensajesConId(qint64 id) const
{
    const CacheMensajes &cache = cacheMensajes();
    QList<QJsonObject> lista;
    for (const qsizetype i : cache.porId.value(id))
        lista.append(cache.mensajes.at(i));
    return lista;
}

const Corvalis::CacheMensajes &Corvalis::cacheMensajes() const
{
    const std::optional<QJsonObject> registro = cv.value();
    // The same record compares equal at once: it shares its data with the one kept.
    if (m_cacheMensajes && m_cacheMensajes->registro == registro)
        return *m_cacheMensajes;
    CacheMensajes cache {registro, {}, {}};
    if (registro) {
        for (const QJsonValue &mensaje : registro->value(u"mensajes").toArray()) {
            if (!mensaje.isObject())
                continue;
            const QJsonObject objeto = mensaje.toObject();
            if (const std::optional<qint64> numero = id(objeto.value(u"id")))
                cache.porId[*numero].append(cache.mensajes.size());
            cache.mensajes.append(objeto);
        }
    }
    m_cacheMensajes = std::move(cache);
    return *m_cacheMensajes;
}

QList<QJsonObject> Corvalis::memorias() const
{
    QList<QJsonObject> lista;
    const std::optional<QJsonObject> registro = cv.value();
    if (!registro)
        return lista;
    for (const QJsonValue &memoria : registro->value(u"memorias").toArray()) {
        if (memoria.isObject())
            lista.append(memoria.toObject());
    }
    return lista;
}

std::optional<QJsonObject> Corvalis::diagnostico() const
{
    return objetoEn(cv.value(), u"diagnostico");
}

std::optional<QJsonObject> Corvalis::enCurso() const
{
    return objetoEn(cv.value(), u"enCurso");
}

std::optional<QJsonObject> Corvalis::temporada() const
{
    return objetoEn(cv.value(), u"temporada");
}

bool Corvalis::pendiente() const
{
    const QList<QJsonObject> lista = mensajes();
    return std::any_of(lista.cbegin(), lista.cend(), [](const QJsonObject &mensaje) {
        return mensaje.value(u"estado") == QJsonValue(u"pendiente"_s);
    });
}

bool Corvalis::consentido() const
{
    const std::optional<QJsonObject> registro = cv.value();
    if (registro && registro->value(u"consentido") == QJsonValue(true))
        return true;
    return sesion && sesion->nexvia().consentido();
}

QString Corvalis::codigo() const
{
    return sesion ? sesion->codigo() : QString();
}

QString Corvalis::ruta() const
{
    return u"guiones/"_s + codigo() + u"/corvalis"_s;
}

QCoro::Task<> Corvalis::abrir(std::optional<Seleccion> pasaje)
{
    QPointer<Corvalis> yo(this);
    // 1-2. The panel shows, and shows again in the script's next window.
    if (m_ventana)
        m_ventana->mostrarPanel(true);
    QSettings().setValue(clavePanel + codigo(), true);
    // 3. No passage keeps the one attached before.
    if (pasaje)
        seleccion = std::move(pasaje);
    // 4. The consultant reads the script from the service: everything typed so far goes there
    // first. A failed send or save does not stop the opening; the load runs in any case.
    if (QPointer<SesionGuion> deLaVentana = sesion) {
        // The answers' pieces come on the user's private channel; the hook stays after closing,
        // so a closed consultant keeps its streamed texts current too.
        deLaVentana->enVivo()->setAlCorvalis([yo](const QJsonObject &evento) {
            if (yo)
                yo->recibirEnVivo(evento);
        });
        co_await deLaVentana->enVivo()->escucharCuenta();
        if (!yo)
            co_return;
        if (deLaVentana) {
            deLaVentana->vaciarEditorSiHay();
            co_await deLaVentana->volcar();
            if (!yo)
                co_return;
        }
    }
    // 5. The changed scenes the user dismissed for this script.
    const QVariant descartados = QSettings().value(claveDescartados + codigo());
    cambiosDescartados
        = descartados.typeId() == QMetaType::QString ? descartados.toString() : QString();
    // 6-7. A failed load leaves the record as it was, and the mode comes from that.
    co_await cargar();
    if (yo)
        modo = modoElegido();
}

QString Corvalis::modoElegido() const
{
    QList<QJsonObject> delUsuario;
    for (const QJsonObject &mensaje : mensajes()) {
        if (mensaje.value(u"rol") == QJsonValue(u"usuario"_s))
            delUsuario.append(mensaje);
    }
    std::optional<QJsonObject> elegido;
    for (auto it = delUsuario.crbegin(); it != delUsuario.crend() && !elegido; ++it) {
        if (!conPasaje(*it))
            elegido = *it;
    }
    if (!elegido && !delUsuario.isEmpty())
        elegido = delUsuario.last();
    if (elegido && elegido->value(u"modo").isString())
        return elegido->value(u"modo").toString();
    const std::optional<QJsonObject> registro = cv.value();
    const bool casiVacio = registro && registro->value(u"casiVacio") == QJsonValue(true);
    return casiVacio ? u"ideas"_s : u"diagnostico"_s;
}

void Corvalis::cerrar()
{
    if (m_ventana)
        m_ventana->mostrarPanel(false);
    QSettings().remove(clavePanel + codigo());
    m_sondeo->detener();
}

void Corvalis::irAEscena(const QString &numero)
{
    if (!sesion)
        return;
    // No trimming: " 3" is not the third scene.
    const QString buscado = numero.toUpper();
    const QHash<QString, QString> mostrados = NumeracionEscenas::mostrados(sesion->renglones());
    for (const Renglon &renglon : sesion->renglones()) {
        if (renglon.tipo != u"scene_heading")
            continue;
        if (mostrados.value(renglon.id).toUpper() != buscado)
            continue;
        if (m_ventana)
            m_ventana->ir(renglon.id);
        return;
    }
}

void Corvalis::abrirEnLaWeb(const QJsonValue &valor)
{
    if (!valor.isString())
        return;
    const QUrl url(valor.toString(), QUrl::StrictMode);
    if (!url.isValid() || !Web::esDelServidor(url))
        return;
    Escritorio::actual().abrir(url);
}
