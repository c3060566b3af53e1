#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The typed records of the service's replies. Each is an immutable value whose JSON keys are its
// field names; `desdeJson` decodes it strictly (see CamposEstrictos) and throws
// `ErrorDecodificacion` on any missing, null or mistyped required key, so one bad entry fails a
// whole list. `ruta` only names the record in error texts.

// The signed-in user.
struct Usuario
{
    qint64 id = 0;
    QString nombre;
    QString correo;
    std::optional<QString> foto;

    bool operator==(const Usuario &) const = default;
    static Usuario desdeJson(const QJsonValue &valor, const QString &ruta = {});
};

// One cloud script of the library; the local scripts folder builds the same record per file.
struct GuionResumen
{
    QString id;
    QString titulo;
    QString rol;
    bool archivado = false;
    QString canal;
    bool tieneDocumento = false;
    std::optional<QString> actualizado;
    std::optional<QString> imagen;

    // Two entries with the same id are the same script, even when other fields differ.
    const QString &identidad() const { return id; }
    bool operator==(const GuionResumen &) const = default;
    static GuionResumen desdeJson(const QJsonValue &valor, const QString &ruta = {});
};

// One project of the user, grouping scripts and production modules.
struct Proyecto
{
    struct Etapa
    {
        QString clave;
        QString nombre;

        bool operator==(const Etapa &) const = default;
        static Etapa desdeJson(const QJsonValue &valor, const QString &ruta = {});
    };

    struct GuionDelProyecto
    {
        QString id;
        QString titulo;

        const QString &identidad() const { return id; }
        bool operator==(const GuionDelProyecto &) const = default;
        static GuionDelProyecto desdeJson(const QJsonValue &valor, const QString &ruta = {});
    };

    struct Modulo
    {
        QString clave;
        QString etiqueta;
        QString icono;
        bool vinculado = false;

        const QString &identidad() const { return clave; }
        bool operator==(const Modulo &) const = default;
        static Modulo desdeJson(const QJsonValue &valor, const QString &ruta = {});
    };

    QString codigo;
    QString titulo;
    std::optional<QString> logline;
    std::optional<Etapa> etapa;
    std::optional<QUrl> poster;
    bool propio = false;
    std::optional<QString> rol;
    std::optional<QString> duenoNombre;
    std::optional<QString> actualizado;
    std::optional<QString> abierto;
    QList<GuionDelProyecto> guiones;
    // Absent is not the same as an empty list.
    std::optional<QList<Modulo>> modulos;

    const QString &identidad() const { return codigo; }
    bool operator==(const Proyecto &) const = default;
    static Proyecto desdeJson(const QJsonValue &valor, const QString &ruta = {});
};

// One update of a script's shared document as the service stores it.
struct ActualizacionRemota
{
    qint64 id = 0;
    std::optional<qint64> autorId;
    std::optional<QString> rol;
    // Without it the entry changes nothing when applied.
    std::optional<QString> actualizacion;

    bool operator==(const ActualizacionRemota &) const = default;
    static ActualizacionRemota desdeJson(const QJsonValue &valor, const QString &ruta = {});
};

// The state of a script's shared document on the service.
struct EstadoColaboracion
{
    std::optional<QString> estado;
    std::optional<QString> generacion;
    std::optional<qint64> compactadoHasta;
    QList<ActualizacionRemota> actualizaciones;

    bool operator==(const EstadoColaboracion &) const = default;
    static EstadoColaboracion desdeJson(const QJsonValue &valor, const QString &ruta = {});
};

// The updates that a client has not seen yet.
struct Pendientes
{
    QList<ActualizacionRemota> actualizaciones;
    std::optional<QString> rol;
    // Updates up to this number are no longer served one by one: a client behind it reloads.
    std::optional<qint64> borradoHasta;
    std::optional<QString> generacion;

    bool operator==(const Pendientes &) const = default;
    static Pendientes desdeJson(const QJsonValue &valor, const QString &ruta = {});
};

// The outcome of sending one update.
struct ResultadoEnvio
{
    struct Enviado
    {
        qint64 id = 0;
        QList<ActualizacionRemota> faltantes;
        std::optional<qint64> borradoHasta;
        std::optional<QString> generacion;

        bool operator==(const Enviado &) const = default;
        static Enviado desdeJson(const QJsonValue &valor, const QString &ruta = {});
    };

    enum class Caso {
        enviado, // the service accepted the update
        sinSembrar, // the service holds no shared document for the script (409)
        regenerado // the document was rebuilt in a new generation; not applied (410)
    };

    static ResultadoEnvio conEnviado(Enviado enviado)
    {
        return {Caso::enviado, std::move(enviado)};
    }
    static ResultadoEnvio sinSembrar() { return {Caso::sinSembrar, std::nullopt}; }
    static ResultadoEnvio regenerado() { return {Caso::regenerado, std::nullopt}; }

    Caso caso = Caso::sinSembrar;
    // Present exactly when `caso` is `enviado`.
    std::optional<Enviado> enviado;

    bool operator==(const ResultadoEnvio &) const = default;
};

// The outcome of saving a whole script.
struct ResultadoGuardado
{
    enum class Caso {
        guardado, // stored; `marcaForense` repeats the reply's flag
        atrasado // refused because the sender is behind (409); `ultimoId` when the reply says it
    };

    static ResultadoGuardado guardado(bool marcaForense)
    {
        return {Caso::guardado, marcaForense, {}};
    }
    static ResultadoGuardado atrasado(std::optional<qint64> ultimoId)
    {
        return {Caso::atrasado, false, ultimoId};
    }

    Caso caso = Caso::guardado;
    bool marcaForense = false;
    std::optional<qint64> ultimoId;

    bool operator==(const ResultadoGuardado &) const = default;
};

// The reply of the login exchange. The token is a secret: never log it.
struct RespuestaToken
{
    QString token;
    Usuario usuario;

    bool operator==(const RespuestaToken &) const = default;
    static RespuestaToken desdeJson(const QJsonValue &valor, const QString &ruta = {});
};

// The replies that carry their record inside a one-key object.
namespace RegistrosServicio {

QList<GuionResumen> listaGuiones(const QByteArray &respuesta); // {"guiones": [...]}
QList<Proyecto> listaProyectos(const QByteArray &respuesta); // {"proyectos": [...]}
QString idNuevo(const QByteArray &respuesta); // {"id": "..."}
QStringList palabras(const QByteArray &respuesta); // {"palabras": [...]}

} // namespace RegistrosServicio
