#pragma once

#include <QObject>

// The application-wide notifications that the service layer posts, one signal per notification
// name. It lives on the main thread; whoever cares (the self-update hook, the views) connects
// to it.
class CentroNotificaciones : public QObject
{
    Q_OBJECT

public:
    static CentroNotificaciones &shared();

Q_SIGNALS:
    // "TavorlineDebeActualizarse": the service refused to serve this version of the application.
    void tavorlineDebeActualizarse();

private:
    using QObject::QObject;
};
