#pragma once

#include <QAbstractButton>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class AccionesEditor;
class BotonIcono;
class Corvalis;
class QAction;

// The consultant panel's header: the sparkles and "Corvalis", then the project sheet (in ideas
// mode, with the number of its values), the memories, the search (once the conversation has a
// message), the earlier conversations (when the record keeps an archive, or while it is open), a
// new conversation (once there is a message) and close. Each button shows, lights up and acts on
// `Corvalis`, or opens the window's action of a sheet or the archive (`ControlCorvalis`); the
// header keeps nothing of its own.
class EncabezadoCV : public QWidget
{
    Q_OBJECT

public:
    EncabezadoCV(Corvalis &cv, AccionesEditor &acciones, QWidget *padre = nullptr);

    QAbstractButton *ficha() const { return m_ficha; }
    BotonIcono *memorias() const { return m_memorias; }
    BotonIcono *buscar() const { return m_buscar; }
    BotonIcono *archivo() const { return m_archivo; }
    BotonIcono *nueva() const { return m_nueva; }
    BotonIcono *cerrar() const { return m_cerrar; }

    // "Ficha", or "Ficha (n)" with the n values of the sheet's "datos".
    static QString textoFicha(const QJsonObject &ficha);

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    void mostrar();

    QPointer<Corvalis> m_cv;
    QPointer<AccionesEditor> m_acciones;
    QPointer<QAction> m_accionArchivo;
    QAbstractButton *m_ficha;
    BotonIcono *m_memorias;
    BotonIcono *m_buscar;
    BotonIcono *m_archivo;
    BotonIcono *m_nueva;
    BotonIcono *m_cerrar;
};
