#pragma once

#include <QObject>
#include <QString>

// Keeps the editor menus in step with the editor window: the window writes a signature of the
// state that menu titles and enabling depend on, and every menu built from the editor tables
// rebuilds when it changes. One shared instance on the main thread, made on first use.
class RefrescoMenus : public QObject
{
    Q_OBJECT

public:
    static RefrescoMenus &shared();

    const QString &firma() const { return m_firma; }
    // An equal signature changes nothing and emits nothing.
    void setFirma(const QString &firma);

Q_SIGNALS:
    void firmaCambiada();

private:
    RefrescoMenus() = default;

    QString m_firma;
};
