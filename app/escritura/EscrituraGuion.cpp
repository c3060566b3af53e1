#include "EscrituraGuion.h"

#include "sesion/SesionGuion.h"

#include "colaboracion/NucleoColaboracion.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

EscrituraGuion::EscrituraGuion(QObject *parent)
    : QObject(parent)
{ }

std::optional<int> EscrituraGuion::documento() const
{
    return m_sesion ? m_sesion->documento() : std::nullopt;
}

QCoro::Task<> EscrituraGuion::iniciar(qint64 usuarioId, bool puedeEditar)
{
    m_usuarioId = usuarioId;
    m_puedeEditar = puedeEditar;
    m_activo = true;
    m_escribio = false;
    adoptar();
    co_return;
}

void EscrituraGuion::confirmar(bool final)
{
    Q_UNUSED(final);
    if (!m_activo || !m_escribio)
        return;
    if (m_sesion)
        m_sesion->vaciarEditorSiHay();
    NucleoColaboracion *nucleo = NucleoColaboracion::compartido();
    const std::optional<int> doc = documento();
    if (nucleo && doc) {
        try {
            const NucleoColaboracion::Cambio cambio = nucleo->escrituraConfirmar(*doc);
            m_pendiente.agregadas += cambio.agregadas;
            m_pendiente.borradas += cambio.borradas;
            if (cambio.agregadas > 0) {
                m_hoyAgregadas += cambio.agregadas;
                Q_EMIT hoyCambiado();
            }
        } catch (const Error &) {
            // A count the core cannot give is lost; the writing itself is not.
        }
    }
    m_escribio = false;
}

void EscrituraGuion::adoptar()
{
    if (!m_activo)
        return;
    if (m_sesion)
        m_sesion->vaciarEditorSiHay();
    NucleoColaboracion *nucleo = NucleoColaboracion::compartido();
    const std::optional<int> doc = documento();
    if (nucleo && doc) {
        try {
            nucleo->escrituraAdoptar(*doc);
        } catch (const Error &) {
            // The next baseline the core takes will do.
        }
    }
    m_escribio = false;
}

void EscrituraGuion::detenerReloj()
{
    m_activo = false;
}

QCoro::Task<> EscrituraGuion::enviar()
{
    co_return;
}

void EscrituraGuion::setTarjeta(std::optional<Sprint> tarjeta)
{
    if (tarjeta == m_tarjeta)
        return;
    m_tarjeta = std::move(tarjeta);
    Q_EMIT tarjetaCambiada();
}

void EscrituraGuion::setInicioAbierto(bool abierto)
{
    if (abierto == m_inicioAbierto)
        return;
    m_inicioAbierto = abierto;
    Q_EMIT inicioAbiertoCambiado();
}

void EscrituraGuion::guardar(const std::optional<Sprint> &sprint)
{
    if (!m_usuarioId)
        return;
    const QString clave = QStringLiteral("tl.escritura.sprint.") + QString::number(*m_usuarioId);
    QSettings ajustes;
    if (!sprint) {
        ajustes.remove(clave);
        return;
    }
    ajustes.setValue(
        clave, QString::fromUtf8(QJsonDocument(sprint->aJson()).toJson(QJsonDocument::Compact)));
}
