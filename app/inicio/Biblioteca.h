#pragma once

#include "servicio/RegistrosServicio.h"

#include <QCoroTask>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>

#include <optional>

// The library behind the home window: the scripts the user has, and what the application
// remembers about each of them by its id (the service's code, or "archivo:" and the absolute
// path of a local file). One shared instance on the main thread.
//
// For now it holds only what the application already remembers: the recently opened scripts
// (the user setting "recientes", which `Recientes` reads and writes). Pinned scripts, local
// posters and the lists the home window will show do not exist yet, so there is nothing of them
// to re-map or reload.
class Biblioteca : public QObject
{
    Q_OBJECT

public:
    explicit Biblioteca(QObject *parent = nullptr);
    ~Biblioteca() override;

    // The library of the application, created on first use and owned by the application
    // object. Creating it lets local storage re-map the library's entries when a local script
    // moves into or out of its trash.
    static Biblioteca &shared();

    // The signed-in user as the service last described them; none before the library has heard
    // of one, and after signing out.
    const std::optional<Usuario> &usuario() const { return m_usuario; }
    void setUsuario(std::optional<Usuario> usuario);

    // When each script was last opened, by id.
    QMap<QString, QDateTime> recientes() const;

    // A script file or a folder has moved or changed its name: every remembered entry whose id
    // is `anterior`, or lies under it (followed by "/"), now refers to `nuevo` (or to the same
    // place under it), and the result is stored. One trailing "/" of either value is ignored. A
    // moved entry replaces whatever `nuevo` held before. Never fails.
    void remapear(QString anterior, QString nuevo);

    // Reloads the library. Nothing is read yet beyond the remembered entries, which are read
    // from the settings whenever they are asked for, so this only tells the views that the
    // library may have changed. Never fails.
    QCoro::Task<> cargar();

Q_SIGNALS:
    void recientesCambiados();
    void usuarioCambiado();
    // The library may hold something else now: whoever shows it reads it again.
    void cargada();

private:
    std::optional<Usuario> m_usuario;
};
