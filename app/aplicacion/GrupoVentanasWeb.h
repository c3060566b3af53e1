#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>

class AnfitrionWeb;
class QMainWindow;
class QWidget;

// The windows that the service's web app opens beside the main window: one window per
// identifier, showing the host that waits under it (`PendientesWeb::ventanas`). Opening an
// identifier that already has a window brings that window forward; one without a waiting host
// brings the main window forward and closes again.
class GrupoVentanasWeb : public QObject
{
    Q_OBJECT

public:
    explicit GrupoVentanasWeb(QObject *parent = nullptr);
    ~GrupoVentanasWeb() override;

    // Gives each new window its menu bar, for the host it shows; installed by the application.
    using Equipar = std::function<void(QMainWindow &ventana, AnfitrionWeb *navegador)>;
    void setEquipar(Equipar equipar) { m_equipar = std::move(equipar); }

    QWidget *abrir(const QUuid &identificador);
    // The open window of `identificador`, if any.
    QWidget *ventana(const QUuid &identificador) const;
    int cantidad() const;

private:
    QHash<QUuid, QPointer<QWidget>> m_ventanas;
    Equipar m_equipar;
};
