#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class QComboBox;
class SesionGuion;

// The pop-up with which the script chooses the narrative structure drawn over presence strips:
// none, one of the service's templates ("Predefinidas") or one of the user's own ("Tu
// biblioteca"). The choice lives in the script configuration; the menu keeps no state and shows
// what the configuration holds whenever it or the library changes.
class SelectorEstructura : public QWidget
{
    Q_OBJECT

public:
    SelectorEstructura(SesionGuion &sesion, const QString &ninguna, QWidget *padre = nullptr);

    // The tag of the configuration's choice: "" for none, a template key, or "personalizada:"
    // and the structure's id.
    static QString elegida(const QJsonObject &configuracion);
    // The configuration change that chooses the entry tagged `etiqueta`.
    static QJsonObject cambios(const QString &etiqueta);

private:
    friend class tst_SelectorEstructura;

    void llenar();
    static QCoro::Task<> escribir(QPointer<SesionGuion> sesion, QJsonObject cambios);

    SesionGuion &m_sesion;
    QString m_ninguna;
    QComboBox *m_menu = nullptr;
    bool m_llenando = false;
};
