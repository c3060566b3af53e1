#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// The records of the script operations that are read apart from the strict service records:
// the access list of a shared script (strict), the trash and the leave notice (lenient, every
// field has its default).

// One entry of a cloud script's access list: a member with an account, or an invitation by
// e-mail that has not been accepted yet.
struct Colaborador
{
    std::optional<qint64> userId;
    std::optional<qint64> invitacionId;
    std::optional<QString> nombre;
    QString email;
    QString rol;
    bool pendiente = false;

    // "i" + the invitation id for a pending invitation, else "u" + the user id; an absent
    // number counts as 0. Rows are keyed by it.
    QString id() const;

    bool operator==(const Colaborador &) const = default;
    static Colaborador desdeJson(const QJsonValue &valor, const QString &ruta = {});
};

// The reply of every operation that changes an access list: the whole list afterwards.
struct RespuestaCompartir
{
    QList<Colaborador> colaboradores;
    // A notice for the user, shown as it comes.
    std::optional<QString> aviso;

    bool operator==(const RespuestaCompartir &) const = default;
    static RespuestaCompartir desdeJson(const QJsonValue &valor, const QString &ruta = {});
};

// A script in the service's trash.
struct EntradaPapelera
{
    // The script's code; a numeric "id" is written in decimal.
    QString id;
    QString titulo;
    std::optional<QString> borrado;
    // Days before the service removes it for good.
    qint64 diasRestantes = 30;
    std::optional<QString> imagen;

    bool operator==(const EntradaPapelera &) const = default;
};

// What the service says before the user leaves a script that others shared.
struct AvisoCompartido
{
    QString titulo;
    QString mensaje;

    bool operator==(const AvisoCompartido &) const = default;
};

// The machine's position sent with a watermarked PDF: degrees, and the accuracy in metres.
struct Ubicacion
{
    double lat = 0;
    double lng = 0;
    double precision = 0;
};

namespace RegistrosGuion {

// {"colaboradores": [...]} read strictly; "aviso" is not read.
QList<Colaborador> listaColaboradores(const QByteArray &respuesta);

// {"guiones": [...]} read leniently: anything but a list of objects gives an empty list. Bytes
// that are not JSON throw `ErrorDecodificacion`.
QList<EntradaPapelera> papelera(const QByteArray &respuesta);

// {"titulo", "mensaje"} read leniently; bytes that are not JSON throw `ErrorDecodificacion`.
AvisoCompartido avisoCompartido(const QByteArray &respuesta);

} // namespace RegistrosGuion
