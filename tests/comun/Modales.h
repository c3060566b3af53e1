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
// "panel: <name filters>" or "pedir: <label>"; one with no answer left is cancelled. A modal still
// up long after its answer (answered before its own loop ran, or a file panel that had not read its
// folder yet) gets the same answer again rather than leaving the test waiting forever.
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
            // Once the panel is up and its name field has the focus, selectFile leaves the field
            // alone and clears the list's selection, so accepting would choose nothing: the path
            // is typed into the field, as a user would.
            if (auto *nombre = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                nombre->setText(ruta);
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
        if (!modal)
            return;
        if (modal == m_ultimo) {
            if (!modal->isVisible() || ++m_esperas < kEsperasAntesDeRepetir)
                return;
            m_esperas = 0;
            m_respuesta(modal);
            return;
        }
        m_ultimo = modal;
        m_esperas = 0;
        m_vistos.append(describir(modal));
        m_respuesta
            = m_respuestas.isEmpty() ? Respuesta(&Modales::cancelar) : m_respuestas.takeFirst();
        m_respuesta(modal);
    }

    // Ticks of the timer, not a time: a loaded machine only makes the retry later.
    static constexpr int kEsperasAntesDeRepetir = 50;

    QList<Respuesta> m_respuestas;
    QStringList m_vistos;
    QPointer<QWidget> m_ultimo;
    Respuesta m_respuesta;
    int m_esperas = 0;
    QTimer m_reloj;
};
