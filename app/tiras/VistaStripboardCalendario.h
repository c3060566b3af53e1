#pragma once

#include "StripboardCalendario.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

class ControlEditor;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;
class SesionGuion;
class VistaHojaBreakdown;

// The scheduled stripboard: the shooting calendar's strips and banners day by day, each day
// closed by its totals, narrowed to one unit when asked, with a search over numbers, locations,
// summaries and banner texts.
class VistaStripboardCalendario : public QDialog
{
    Q_OBJECT
    friend class tst_VistaStripboardCalendario;

public:
    VistaStripboardCalendario(SesionGuion &sesion, ControlEditor &control,
                              QWidget *padre = nullptr);

    QStringList idsFilas() const;
    QStringList hallados() const { return m_hallados; }
    // The current hit's row id; none without hits.
    std::optional<QString> actual() const;
    QWidget *fila(const QString &id) const { return m_marcos.value(id); }

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

private:
    void construir();
    void programar();
    void reconstruir();
    QWidget *crearFila(const StripboardCalendario::Fila &fila, const CalendarioRodaje &cal,
                       const StripboardCalendario::Fuentes &fuentes,
                       const QList<QJsonObject> &unidades);
    QWidget *filaBanner(const QJsonObject &banner);
    void alternarBusqueda();
    void buscar();
    void mover(int paso);
    void marcarActual();
    void abrirHoja(const QString &escenaId);
    // Moves the items a dropped text names before `destino` on `fecha`; false when refused.
    bool soltar(const QString &texto, const QString &fecha, const QString &destino);
    StripboardCalendario::Fuentes fuentes() const;
    QHash<QString, qint64> octavos() const;

    QPointer<SesionGuion> m_sesion;
    QPointer<ControlEditor> m_control;
    QList<FilaEscena> m_filas;
    QString m_unidad;
    bool m_programado = false;
    QStringList m_hallados;
    int m_actual = 0;

    QComboBox *m_unidades = nullptr;
    QPushButton *m_exportar = nullptr;
    QWidget *m_barra = nullptr;
    QLineEdit *m_busqueda = nullptr;
    QLabel *m_contador = nullptr;
    QScrollArea *m_desplazable = nullptr;
    QWidget *m_columna = nullptr;
    QVBoxLayout *m_lista = nullptr;
    QLabel *m_vacio = nullptr;
    QHash<QString, QFrame *> m_marcos;
    QPointer<VistaHojaBreakdown> m_hoja;
};
