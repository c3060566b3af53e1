#pragma once

#include "produccion/FilaEscena.h"

#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcorotask.h>

#include <memory>
#include <optional>

class VentanaEditor;
class ErrorRed;
class EscenasEnLocacion;
class FichaLocacion;
class LocacionesSinConexion;
class PestanaFicha;
class QBoxLayout;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class SesionGuion;
class Temporizador;
class VistaConflictosLocaciones;

// The locations window of one open script: the script's location records in a list filtered by
// state, the selected record in the location sheet beside the scenes shot there, the forms to
// create a record or complete one for a breakdown location that has none, and, when the service
// cannot be reached, the offline copy of the locations in place of all that. A cloud script's
// offline store is synchronised before the list loads; its conflicts show as a banner with the
// review. Each wait on the service is bounded (`EsperaServicio`), and the busy bar says what it
// waits for. Every request goes through the session's location path; a local script has no
// locations on the service, so the window says so and requests nothing.
class VistaLocaciones : public QDialog
{
    Q_OBJECT

public:
    VistaLocaciones(SesionGuion &sesion, VentanaEditor *control, QWidget *padre = nullptr);
    ~VistaLocaciones() override;

    // The window's state.
    const QList<QJsonObject> &lista() const { return m_lista; }
    const QList<QJsonObject> &sinFicha() const { return m_sinFicha; }
    const QStringList &tipos() const { return m_tipos; }
    const QList<QJsonObject> &biblioteca() const { return m_biblioteca; }
    bool soloLectura() const { return m_soloLectura; }
    const QString &filtro() const { return m_filtro; }
    std::optional<qint64> seleccion() const { return m_seleccion; }
    const std::optional<QJsonObject> &ficha() const { return m_ficha; }
    bool nueva() const { return m_nueva; }
    const QString &nombreNueva() const { return m_nombreNueva; }
    bool cargando() const { return m_cargando; }
    const std::optional<QString> &aviso() const { return m_aviso; }
    const QList<FilaEscena> &filas() const { return m_filas; }
    LocacionesSinConexion *almacen() const { return m_almacen.get(); }
    bool sinRed() const { return m_sinRed; }
    bool revisando() const { return m_revisando; }
    // The sheet of the open record, and the scenes column beside it; none while no record is open.
    FichaLocacion *hoja() const;
    EscenasEnLocacion *escenas() const;

    // `lista` itself without a filter; otherwise the records whose "estado" is that text.
    QList<QJsonObject> filtradas() const;

    QCoro::Task<> cargar();
    QCoro::Task<> abrir(qint64 id);
    QCoro::Task<> crear();
    QCoro::Task<> completar(QString catalogoId);
    // Shows the record a creation reply holds and reloads the list.
    void mostrar(const QJsonObject &respuesta);

    void setFiltro(const QString &filtro);
    void setNombreNueva(const QString &nombre);
    // "+ Nueva": the form with an empty name and nothing selected.
    void empezarNueva();
    void setRevisando(bool revisando);

    // The text a window opened on a local script shows in place of the list.
    static QString avisoGuionLocal();

Q_SIGNALS:
    // The opening task has run all its steps.
    void abierta();
    // The list, the notice or the selection changed: the window has been redrawn.
    void estadoCambiado();

protected:
    void showEvent(QShowEvent *evento) override;

private:
    friend class tst_VistaLocaciones;

    QCoro::Task<> abrirVentana();
    QCoro::Task<> sincronizarAlMostrar();
    // While the offline view shows changes not sent yet, a wait after which they are sent again.
    void programarReintento();
    QCoro::Task<> reintentar();
    void setAviso(std::optional<QString> aviso);
    // The service did not answer: the offline copy, when there is one, or the reason.
    void fueraDeAlcance(const ErrorRed &error);
    // What the busy bar says it waits for.
    void setEspera(const QString &texto);
    void construirLista(QVBoxLayout *columna);
    void redibujar();
    void redibujarCabecera();
    void redibujarBanner();
    void redibujarLista();
    void redibujarDetalle();
    void redibujarEscenas();
    QWidget *filaLocacion(const QJsonObject &registro);
    QWidget *filaSinFicha(const QJsonObject &entrada);
    QWidget *formularioNueva();
    QWidget *vacio();
    void revisar();

    QPointer<SesionGuion> m_sesion;
    QPointer<VentanaEditor> m_control;

    QList<QJsonObject> m_lista;
    QList<QJsonObject> m_sinFicha;
    QStringList m_tipos;
    QList<QJsonObject> m_biblioteca;
    bool m_soloLectura = true;
    QString m_filtro;
    std::optional<qint64> m_seleccion;
    std::optional<QJsonObject> m_ficha;
    bool m_nueva = false;
    QString m_nombreNueva;
    PestanaFicha *m_pestana = nullptr;
    bool m_cargando = true;
    std::optional<QString> m_aviso;
    QList<FilaEscena> m_filas;
    std::unique_ptr<LocacionesSinConexion> m_almacen;
    bool m_sinRed = false;
    bool m_revisando = false;
    bool m_abierta = false;
    Temporizador *m_reintento = nullptr;

    QString m_espera;
    QLabel *m_textoAviso = nullptr;
    QPointer<QLabel> m_textoEspera;
    QStackedWidget *m_cuerpo = nullptr;
    QWidget *m_sinConexion = nullptr;
    QWidget *m_banner = nullptr;
    QLabel *m_textoBanner = nullptr;
    QComboBox *m_estados = nullptr;
    QPushButton *m_nuevaBoton = nullptr;
    QVBoxLayout *m_filasLista = nullptr;
    QVBoxLayout *m_detalle = nullptr;
    QWidget *m_contenidoDetalle = nullptr;
    QLineEdit *m_campoNombre = nullptr;
    QPushButton *m_crear = nullptr;
    QPointer<FichaLocacion> m_hoja;
    std::optional<qint64> m_idHoja;
    QWidget *m_divisorEscenas = nullptr;
    QPointer<EscenasEnLocacion> m_escenas;
    QJsonObject m_claveEscenas;
    QHBoxLayout *m_fila = nullptr;
    QPointer<VistaConflictosLocaciones> m_revision;
};
