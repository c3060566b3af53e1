#pragma once

#include "locaciones/ClimaLocacion.h"
#include "locaciones/Solar.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>

class QDateEdit;
class QLabel;
class QPainter;
class QPushButton;
class QSlider;

// A card with the sun over one day at a shooting location: the elevation through the day with its
// golden and blue stretches, sunrise and sunset, the sun at a chosen hour with a slider for it, a
// post and its shadow, the weather at that hour and a notice on the model's accuracy.
//
// The model works in solar hours. The card shows the place's clock time as soon as it knows the
// offset between the two (from the place's UTC offset, which any weather record of the place
// carries, and its longitude), and solar time marked "h.s." until then. An hour given by the
// caller is a clock hour: it is shown as given and becomes the solar hour at which the clock shows
// it once the offset is known.
//
// Without a latitude the chart asks for a map position; a latitude without a longitude draws the
// day's path but no sun, offset or weather.
class VistaDiagramaSolar : public QWidget
{
    Q_OBJECT

public:
    // `conCerrar` puts a close button in the header, also on Escape, that emits `cerrar`.
    VistaDiagramaSolar(std::optional<double> latitud, std::optional<double> longitud,
                       const QString &fecha, std::optional<double> hora, bool conCerrar,
                       QWidget *parent = nullptr);
    ~VistaDiagramaSolar() override;

    // Clock time minus solar time at a place on a date, in hours: the place's UTC offset (seconds)
    // less its longitude's share of the day and the equation of time. None unless both are known.
    static std::optional<double> desfase(std::optional<qint64> utcOffset,
                                         std::optional<double> longitud, const QString &fecha);

    // The weather's provider, named under the forecast with a link to its site.
    static QString proveedorClima();
    static QUrl sitioProveedorClima();

    // Draws the card's chart or its shadow figure in their own units (420 × 200 and 200 × 120),
    // scaled to `ancho` pixels wide.
    void pintarArco(QPainter &pintor, double ancho) const;
    void pintarReloj(QPainter &pintor, double ancho) const;

Q_SIGNALS:
    void cerrar();

protected:
    void showEvent(QShowEvent *evento) override;
    void paintEvent(QPaintEvent *evento) override;

private:
    friend class tst_VistaDiagramaSolar;

    std::optional<double> desfaseActual() const;
    std::optional<Solar::Escala> escala() const;
    std::optional<Solar::Posicion> posicion() const;
    std::optional<Clima::Hora> climaDeLaHora() const;

    QString horaMostrada() const;
    QString etiquetaElevacion() const;
    QString textoClima() const;
    QString rangoDelDia() const;
    QString aviso() const;
    QString textoSol() const;

    QCoro::Task<> cargarClima();
    void ponerFecha(const QDate &fecha);
    void moverHora(int cuartos);
    void actualizar();

    std::optional<double> m_latitud;
    std::optional<double> m_longitud;
    QString m_fecha;
    double m_hora = 12;
    bool m_horaEnReloj = false;
    std::optional<Clima> m_clima;
    bool m_climaCargado = false;
    std::optional<qint64> m_utcOffset;
    // Each load takes the next number; a load whose number is no longer the last one (the date
    // changed meanwhile) changes nothing when it ends.
    quint64 m_generacion = 0;

    QPushButton *m_cerrar = nullptr;
    QDateEdit *m_campoFecha = nullptr;
    QLabel *m_textoHora = nullptr;
    QLabel *m_horaSolar = nullptr;
    QLabel *m_etiqueta = nullptr;
    QWidget *m_arco = nullptr;
    QSlider *m_deslizador = nullptr;
    QWidget *m_reloj = nullptr;
    QLabel *m_sol = nullptr;
    QLabel *m_horaClima = nullptr;
    QLabel *m_lineaClima = nullptr;
    QLabel *m_atribucion = nullptr;
    QLabel *m_resumen = nullptr;
    QLabel *m_aviso = nullptr;
};
