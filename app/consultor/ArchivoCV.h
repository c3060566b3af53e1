#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <optional>

class AccionesEditor;
class Corvalis;
class QAction;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// One conversation of the archive: its title over its date ("Abierta · " first for the current
// one), which opens it, and a mark that deletes it once the writer confirms. The current row is
// tinted amber; another is tinted grey, and its mark red, while the pointer is anywhere on it.
class FilaConversacion : public QWidget
{
    Q_OBJECT

public:
    FilaConversacion(Corvalis &cv, const QJsonObject &resumen, QWidget *padre = nullptr);

    const QJsonObject &resumen() const { return m_resumen; }
    bool encima() const { return m_encima; }
    QWidget *abrir() const { return m_abrir; }
    QWidget *eliminar() const { return m_eliminar; }

    // The date line of a summary's "fecha": an ISO 8601 date and time with or without fractional
    // seconds, in local time: "Hoy, 9:05" today, "Ayer" yesterday, "3 mar" this year, else
    // "3 mar 2024", in the interface language; empty when it is none. `ahora` is the present.
    static QString fecha(const std::optional<QString> &texto, const QDateTime &ahora);

protected:
    void paintEvent(QPaintEvent *evento) override;
    void enterEvent(QEnterEvent *evento) override;
    void leaveEvent(QEvent *evento) override;

private:
    void ponerEncima(bool encima);

    QPointer<Corvalis> m_cv;
    QJsonObject m_resumen;
    bool m_actual;
    bool m_encima = false;
    QWidget *m_abrir;
    QWidget *m_eliminar;
};

// The archive card over the consultant's timeline: "CONVERSACIONES", then "Cargando…" while the
// list loads, or the rows in a scroll area as tall as they are up to 360. White, rounded, with a
// soft shadow; Escape closes it.
class ArchivoCV : public QWidget
{
    Q_OBJECT

public:
    static constexpr int altoMaximoLista = 360;

    ArchivoCV(Corvalis &cv, AccionesEditor &acciones, QWidget *padre = nullptr);

    QLabel *cargando() const { return m_cargando; }
    QScrollArea *lista() const { return m_lista; }
    QList<FilaConversacion *> filas() const;

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    void paintEvent(QPaintEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

private:
    void mostrar();

    QPointer<Corvalis> m_cv;
    // The window's action of the archive, which Escape unchecks.
    QPointer<QAction> m_accionArchivo;
    QLabel *m_cargando;
    QScrollArea *m_lista;
    QWidget *m_filas;
};
