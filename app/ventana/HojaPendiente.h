#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;

// The sheet of a tool that this version does not have yet: it names the tool, says so, and
// offers "Cerrar". Nothing in it pretends to be the tool.
class HojaPendiente : public QDialog
{
    Q_OBJECT

public:
    // `detalle`, when given, adds one line about what the sheet was opened for.
    HojaPendiente(const QString &herramienta, QWidget *padre = nullptr,
                  const QString &detalle = QString());

    const QString &herramienta() const { return m_herramienta; }

private:
    QString m_herramienta;
};

// The same for a side panel: the tool's name, the notice, and "Cerrar", which calls `cerrar`.
QWidget *panelPendiente(const QString &herramienta, std::function<void()> cerrar,
                        QWidget *padre = nullptr);
