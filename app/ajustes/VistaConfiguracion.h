#pragma once

#include "ventana/PrefsEnfoque.h"

#include <QCoroTask>
#include <QDialog>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class VentanaEditor;
class QAbstractButton;
class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class PozoColor;
class SesionGuion;

// The sheet of one script's settings. It never writes while open: on appearing it copies the
// script's configuration into a draft that every control reads and writes, and an untouched
// original; "Guardar" sends only the keys whose values differ from the original and closes,
// "Cancelar" drops the draft. Two options of this computer (capitals at a sentence's start,
// pinch zoom) and the account's focus-mode options are held by the sheet until "Guardar" too.
// A read-only user may still change the four personal keys; every other key is left out of
// such a user's save.
class VistaConfiguracion : public QDialog
{
    Q_OBJECT

public:
    // The sections, in the sidebar's order. Their raw values are the names of the cases.
    enum class Seccion {
        pagina,
        continuaciones,
        escena,
        desglose,
        calendario,
        dayOutOfDays,
        unidades,
        escritura,
        enfoque
    };

    struct EtiquetaEscena
    {
        QString clave;
        QString nombre;
    };

    static constexpr int ancho = 680;
    static constexpr int alto = 480;
    static constexpr int anchoLista = 180;

    VistaConfiguracion(SesionGuion &sesion, VentanaEditor &control, QWidget *padre = nullptr);
    ~VistaConfiguracion() override;

    static QString valor(Seccion seccion);
    static std::optional<Seccion> seccionDe(const QString &valor);
    static QString titulo(Seccion seccion);
    // The sections the sidebar lists, in order.
    static const QList<Seccion> &secciones();
    // A personal section shows no read-only notice.
    static bool personal(Seccion seccion);
    // The notice over a section a read-only user cannot change; also the reason its disabled
    // controls give.
    static QString avisoSoloLectura();
    // The twelve scene types with the label of each well, in display order.
    static const QList<EtiquetaEscena> &etiquetasEscena();
    // The keys a read-only user may still change.
    static const QStringList &clavesPersonales();

    // What "Guardar" sends: every entry of the draft `a` whose key `de` lacks or whose value
    // differs from `de`'s, compared deeply as JSON, a Boolean being equal to the number of the
    // same value (true and 1, false and 0).
    static QJsonObject cambios(const QJsonObject &de, const QJsonObject &a);
    // Saves `cambios` into the script's settings; the failure's description when it did not
    // (nothing when the session is gone). The settings sheets show it in their red line.
    static QCoro::Task<std::optional<QString>> guardarCambios(QPointer<SesionGuion> sesion,
                                                              QJsonObject cambios);

    Seccion seccion() const { return m_seccion; }
    void mostrarSeccion(Seccion seccion);
    const QJsonObject &borrador() const { return m_borrador; }
    const QJsonObject &original() const { return m_original; }
    bool guardando() const { return m_guardando; }
    const std::optional<QString> &error() const { return m_error; }

    // The bindings of the controls to the draft. A value of another type than the control's reads
    // as the default; writing stores the new value, which redraws the sheet.
    bool booleano(const QString &clave, bool defecto) const;
    void ponerBooleano(const QString &clave, bool valor);
    QString texto(const QString &clave, const QString &defecto) const;
    // Keeps the first `maximo` user-perceived characters.
    void ponerTexto(const QString &clave, const QString &valor, qsizetype maximo);
    // Colour of a scene type and of a breakdown category; grey when it cannot be read.
    QColor colorEscena(const QString &clave) const;
    void ponerColorEscena(const QString &clave, const QColor &color);
    QColor colorDesglose(const QString &categoria) const;
    void ponerColorDesglose(const QString &categoria, const QColor &color);
    // Any value under one key of the draft.
    void poner(const QString &clave, const QJsonValue &valor);

    // The day-out-of-days code of a row: the stored entry, even empty, else the default. Writing
    // stores all nine codes, this one cut to 10 characters.
    QString sigla(const QString &clave) const;
    void ponerSigla(const QString &clave, const QString &valor);
    // The units the section lists: every stored unit that has an id, its name possibly empty
    // while it is being edited; the default unit when none has one. Every write stores this
    // list whole.
    QList<QJsonObject> unidades() const;
    // A text field of one unit: "nombre" keeps 40 characters, "abreviatura" 6.
    QString campoUnidad(int indice, const QString &campo) const;
    void ponerCampoUnidad(int indice, const QString &campo, const QString &valor);
    QColor colorUnidad(int indice) const;
    void ponerColorUnidad(int indice, const QColor &color);
    void quitarUnidad(int indice);
    // A unit numbered after the units shown, with the next colour of the palette.
    void anadirUnidad();
    // Saving waits while a listed unit has no name.
    bool unidadSinNombre() const;

    // Saves and closes, or shows the error and stays.
    QCoro::Task<> guardar();

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void aparecer();
    void elegirFila();
    void construirContenido();
    // Every control reads the draft again, the notice and the bottom bar follow the state.
    void redibujar();
    bool soloLectura() const;

    // The sections' content (VistaConfiguracionSecciones.cpp).
    void seccionPagina(QVBoxLayout *columna);
    void seccionContinuaciones(QVBoxLayout *columna);
    void seccionEscena(QVBoxLayout *columna);
    void seccionDesglose(QVBoxLayout *columna);
    void seccionEscritura(QVBoxLayout *columna);
    void seccionEnfoque(QVBoxLayout *columna);
    // The production sections (VistaConfiguracionProduccion.cpp).
    void seccionCalendario(QVBoxLayout *columna);
    void seccionDayOutOfDays(QVBoxLayout *columna);
    void seccionUnidades(QVBoxLayout *columna);
    QHBoxLayout *filaUnidad(int indice);
    void guardarUnidades(const QList<QJsonObject> &lista);
    // A group whose controls a read-only user cannot use.
    QWidget *grupoEditor(QVBoxLayout *columna);
    QCheckBox *interruptor(const QString &texto, const QString &clave, bool defecto);
    QCheckBox *interruptorLocal(const QString &texto, bool VistaConfiguracion::*campo,
                                const char *nombre);
    QLineEdit *campoTexto(const QString &clave, const QString &defecto, qsizetype maximo);
    QWidget *segmentos(const QString &clave, const QString &defecto,
                       const QList<std::pair<QString, QString>> &opciones);
    PozoColor *pozo(const QString &nombre, std::function<QColor()> leer,
                    std::function<void(const QColor &)> escribir);
    QPushButton *boton(const QString &texto, const char *nombre, std::function<void()> accion);
    void alRedibujar(std::function<void()> refresco);

    QPointer<SesionGuion> m_sesion;
    QPointer<VentanaEditor> m_control;
    Seccion m_seccion = Seccion::pagina;
    QJsonObject m_borrador;
    QJsonObject m_original;
    bool m_mayusculaInicial = true;
    bool m_zoomAlPellizcar = true;
    PrefsEnfoque m_prefsEnfoque;
    bool m_guardando = false;
    std::optional<QString> m_error;
    bool m_aparecida = false;

    QListWidget *m_lista;
    QScrollArea *m_panel;
    QWidget *m_contenido = nullptr;
    QLabel *m_titulo = nullptr;
    QLabel *m_aviso = nullptr;
    QLabel *m_textoError;
    QLabel *m_avisoUnidades;
    QPushButton *m_cancelar;
    QPushButton *m_guardar;
    // What each control of the shown section does when the draft changes.
    QList<std::function<void()>> m_refrescos;
};
