#include "SesionesAbiertas.h"

#include <QCoreApplication>

#include <exception>

SesionesAbiertas::SesionesAbiertas(QObject *parent)
    : QObject(parent)
{ }

SesionesAbiertas::~SesionesAbiertas() = default;

SesionesAbiertas &SesionesAbiertas::shared()
{
    static QPointer<SesionesAbiertas> registro;
    if (!registro)
        registro = new SesionesAbiertas(QCoreApplication::instance());
    return *registro;
}

void SesionesAbiertas::registrar(QObject *sesion, AlSalir alSalir, AlTerminar alTerminar)
{
    if (!sesion || !alSalir)
        return;
    olvidarMuertas();
    for (Participante &participante : m_participantes) {
        if (participante.sesion == sesion) {
            participante.alSalir = std::move(alSalir);
            participante.alTerminar = std::move(alTerminar);
            return;
        }
    }
    m_participantes.append({QPointer<QObject>(sesion), std::move(alSalir), std::move(alTerminar)});
}

void SesionesAbiertas::quitar(QObject *sesion)
{
    m_participantes.removeIf([sesion](const Participante &participante) {
        return !participante.sesion || participante.sesion == sesion;
    });
}

QList<QObject *> SesionesAbiertas::abiertas() const
{
    QList<QObject *> vivas;
    for (const Participante &participante : m_participantes) {
        if (participante.sesion)
            vivas.append(participante.sesion.data());
    }
    return vivas;
}

QCoro::Task<bool> SesionesAbiertas::negociarSalida()
{
    // A copy: a session may open or close while another one is answering. Only those open when
    // the quit began are asked, and only while they are still alive.
    olvidarMuertas();
    const QList<Participante> preguntados = m_participantes;
    for (const Participante &participante : preguntados) {
        if (!participante.sesion)
            continue;
        // The question is copied too: the session may register anew while it answers.
        const AlSalir alSalir = participante.alSalir;
        if (!co_await alSalir())
            co_return false;
    }
    co_return true;
}

QCoro::Task<QStringList> SesionesAbiertas::terminar()
{
    // A copy, as for quitting: only the sessions open now, and only while they are alive.
    olvidarMuertas();
    const QList<Participante> terminados = m_participantes;
    QStringList fallos;
    for (const Participante &participante : terminados) {
        if (!participante.sesion || !participante.alTerminar)
            continue;
        const AlTerminar alTerminar = participante.alTerminar;
        try {
            if (const std::optional<QString> fallo = co_await alTerminar())
                fallos.append(*fallo);
        } catch (const std::exception &error) {
            fallos.append(QString::fromUtf8(error.what()));
        }
    }
    co_return fallos;
}

void SesionesAbiertas::olvidarMuertas()
{
    m_participantes.removeIf([](const Participante &participante) { return !participante.sesion; });
}
