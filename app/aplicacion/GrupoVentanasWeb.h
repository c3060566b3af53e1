#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUuid>

class QWidget;

// The windows that the service's web app opens beside the main window: one window per
// identifier. Opening an identifier that already has a window brings that window forward.
class GrupoVentanasWeb : public QObject
{
    Q_OBJECT

public:
    explicit GrupoVentanasWeb(QObject *parent = nullptr);
    ~GrupoVentanasWeb() override;

    QWidget *abrir(const QUuid &identificador);
    // The open window of `identificador`, if any.
    QWidget *ventana(const QUuid &identificador) const;
    int cantidad() const;

private:
    QHash<QUuid, QPointer<QWidget>> m_ventanas;
};
