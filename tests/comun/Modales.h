#pragma once

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <functional>

// Answers the modal windows of a test as they come up, in order: a modal loop blocks the test's
// own code, so only a timer can reach it. Each one is recorded as "alerta: <text>",
// "panel: <name filters>" or "pedir: <label>"; one with no answer left is cancelled.
class Modales : public QObject
{
public:
    using Respuesta = std::function<void(QWidget *)>;

    explicit Modales(QList<Respuesta> respuestas = {})
        : m_respuestas(std::move(respuestas))
    {
        connect(&m_reloj, &QTimer::timeout, this, &Modales::revisar);
        m_reloj.start(10);
    }

    void agregar(Respuesta respuesta) { m_respuestas.append(std::move(respuesta)); }
    const QStringList &vistos() const { return m_vistos; }

    // Clicks the button with that text.
    static Respuesta pulsar(const QString &texto)
    {
        return [texto](QWidget *modal) {
            for (QPushButton *boton : modal->findChildren<QPushButton *>()) {
                if (boton->text() == texto) {
                    boton->click();
                    return;
                }
            }
            cancelar(modal);
        };
    }
    // Chooses a file in an open panel.
    static Respuesta elegir(const QString &ruta)
    {
        return [ruta](QWidget *modal) {
            auto *panel = qobject_cast<QFileDialog *>(modal);
            if (!panel) {
                cancelar(modal);
                return;
            }
            panel->selectFile(ruta);
            static_cast<QDialog *>(panel)->accept();
        };
    }
    // Types into the prompt's field and accepts.
    static Respuesta escribir(const QString &texto)
    {
        return [texto](QWidget *modal) {
            if (auto *campo = modal->findChild<QLineEdit *>())
                campo->setText(texto);
            pulsar(QStringLiteral("Aceptar"))(modal);
        };
    }
    static void cancelar(QWidget *modal)
    {
        if (auto *dialogo = qobject_cast<QDialog *>(modal))
            dialogo->reject();
        else
            modal->close();
    }

    static QString describir(QWidget *modal)
    {
        if (auto *alerta = qobject_cast<QMessageBox *>(modal))
            return QStringLiteral("alerta: ") + alerta->text();
        if (auto *panel = qobject_cast<QFileDialog *>(modal))
            return QStringLiteral("panel: ") + panel->nameFilters().join(u';');
        if (auto *etiqueta = modal->findChild<QLabel *>())
            return QStringLiteral("pedir: ") + etiqueta->text();
        return QStringLiteral("otro: ") + modal->objectName();
    }

private:
    void revisar()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == m_ultimo)
            return;
        m_ultimo = modal;
        m_vistos.append(describir(modal));
        if (m_respuestas.isEmpty())
            cancelar(modal);
        else
            m_respuestas.takeFirst()(modal);
    }

    QList<Respuesta> m_respuestas;
    QStringList m_vistos;
    QPointer<QWidget> m_ultimo;
    QTimer m_reloj;
};
