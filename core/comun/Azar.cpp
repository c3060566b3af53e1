#include "Azar.h"

#include <QMutex>
#include <QRandomGenerator>

#include <optional>
#include <vector>

namespace {

// Ids are drawn on more than one thread; a seeded generator, unlike the system's, is not safe to
// share, so it is only reached under the lock.
QMutex cerrojoAzar;
std::optional<QRandomGenerator> sembrado;

} // namespace

quint64 Azar::generar64()
{
    QMutexLocker cerrado(&cerrojoAzar);
    return sembrado ? sembrado->generate64() : QRandomGenerator::system()->generate64();
}

void Azar::llenar(quint32 *valores, qsizetype cuantos)
{
    QMutexLocker cerrado(&cerrojoAzar);
    if (sembrado)
        sembrado->fillRange(valores, cuantos);
    else
        QRandomGenerator::system()->fillRange(valores, cuantos);
}

void Azar::sembrar(std::initializer_list<quint32> semillas)
{
    const std::vector<quint32> lista(semillas);
    QMutexLocker cerrado(&cerrojoAzar);
    sembrado.emplace(lista.data(), qsizetype(lista.size()));
}

void Azar::usarSistema()
{
    QMutexLocker cerrado(&cerrojoAzar);
    sembrado.reset();
}
