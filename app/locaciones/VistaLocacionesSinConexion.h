#pragma once

#include <QDate>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class CampoLocacion;
class FilaLocacionSinConexion;
class LocacionesSinConexion;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

// The locations of a script as the offline store keeps them, shown in place of the locations
// window's list and sheet while the service cannot be reached: a banner, the list of locations
// (their state, and whether they have changes waiting to go up), and the form of the selected one,
// whose field values and availability ranges go to the store. Adding locations, renaming them,
// photos, the map and removing ranges need the service and are not offered.
//
// The view keeps no values of its own: it follows the store's signals and updates its widgets in
// place, so that a field being typed in keeps its text, caret and focus. Only a change of the
// selected location builds the form anew. The selected tab and the dates of the range being
// entered belong to the view and stay when another location is selected.
class VistaLocacionesSinConexion : public QWidget
{
    Q_OBJECT

public:
    explicit VistaLocacionesSinConexion(LocacionesSinConexion *almacen, QWidget *parent = nullptr);
    ~VistaLocacionesSinConexion() override;

    std::optional<qint64> seleccion() const { return m_seleccion; }
    void seleccionar(qint64 id);
    const QString &pestana() const { return m_pestana; }
    QDate desde() const { return m_desde; }
    QDate hasta() const { return m_hasta; }

    // A stored date as the interface shows it ("3 may 2025"): three numeric parts make a date in
    // the short form; any other text is shown as stored, and a value that is no text as nothing.
    static QString fecha(const QJsonValue &valor);
    // A date as the store keeps it, "yyyy-MM-dd".
    static QString iso(const QDate &fecha);

protected:
    void showEvent(QShowEvent *evento) override;

private:
    friend class tst_VistaLocacionesSinConexion;

    // One field of the form on screen, with the widget that edits it.
    struct Campo
    {
        QString clave;
        QCheckBox *casilla = nullptr;
        QComboBox *opciones = nullptr;
        CampoLocacion *texto = nullptr;
    };

    enum class Contenido { ninguno, grupo, disponibilidad };

    void refrescar();
    // Takes the focus out of the form, so a field being typed in saves first.
    void soltarFoco();
    void refrescarLista();
    void refrescarDetalle();
    void construirFicha(qint64 id);
    void refrescarPestanas();
    void elegirPestana(const QString &clave);
    void refrescarContenido();
    void vaciarContenido();
    void construirGrupo(const QJsonObject &grupo);
    void construirDisponibilidad();
    void refrescarValores();
    void refrescarDisponibilidad();
    QWidget *crearCampo(const QJsonObject &definicion);
    // The record of the selected location; none when nothing matches.
    std::optional<QJsonObject> registro() const;

    QPointer<LocacionesSinConexion> m_almacen;
    std::optional<qint64> m_seleccion;
    QString m_pestana = QStringLiteral("datos");
    QDate m_desde;
    QDate m_hasta;

    QVBoxLayout *m_filas = nullptr;
    QList<FilaLocacionSinConexion *> m_listaFilas;
    QStackedWidget *m_detalle = nullptr;
    QLabel *m_vacio = nullptr;
    QScrollArea *m_desplazable = nullptr;

    // The form of the location `m_idFicha`, while one is shown.
    QWidget *m_ficha = nullptr;
    std::optional<qint64> m_idFicha;
    QLabel *m_nombre = nullptr;
    QTabBar *m_pestanas = nullptr;
    QVBoxLayout *m_contenido = nullptr;
    // What the content shows: which tab, and the field definitions it was built from.
    Contenido m_tipoContenido = Contenido::ninguno;
    QString m_claveContenido;
    QJsonArray m_definiciones;
    QList<Campo> m_campos;
    QVBoxLayout *m_rangos = nullptr;
    QWidget *m_filaAgregar = nullptr;
    QDateEdit *m_editorDesde = nullptr;
    QDateEdit *m_editorHasta = nullptr;
    bool m_actualizando = false;
    bool m_refrescando = false;
    bool m_otraVez = false;
};
