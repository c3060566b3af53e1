#pragma once

#include <QtGlobal>

#include <initializer_list>

// The random draws behind new line ids and the collaboration core's own (the ids yjs gives its
// documents, the core's ids): the system's generator. A test that must replay a run of several
// writers draw for draw seeds its own here, since those draws order what two writers type at the
// same place.
namespace Azar {

quint64 generar64();
void llenar(quint32 *valores, qsizetype cuantos);

// From now on every draw comes from a generator seeded with `semillas`, until `usarSistema`.
void sembrar(std::initializer_list<quint32> semillas);
void usarSistema();

} // namespace Azar
