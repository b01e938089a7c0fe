#!/usr/bin/env python3
"""Writes the calculator's layout files (recursos/calculadora/kv/*.ui and main.ui).

The specialty pages list procedures of the catalogue kept in comum/lista_procedimentos.cpp,
grouped as a dentist looks for them; each entry adds its procedure by price. Run from the
repository's root:  python3 tools/layouts_quelvara/gerar_layouts.py
"""

import os
import re
import sys
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape

RAIZ = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CATALOGO = os.path.join(RAIZ, "comum", "lista_procedimentos.cpp")
SAIDA = os.path.join(RAIZ, "recursos", "calculadora")


def ler_catalogo():
    texto = open(CATALOGO, encoding="utf-8").read()
    linhas = re.findall(r'^\s*\{u"(.*)", ([0-9.]+)\},$', texto, re.M)
    if len(linhas) != 282:
        sys.exit("catálogo com %d linhas" % len(linhas))
    return [(nome, preco) for nome, preco in linhas]


def moeda(preco):
    inteiro, cent = ("%.2f" % float(preco)).split(".")
    grupos = []
    while len(inteiro) > 3:
        grupos.insert(0, inteiro[-3:])
        inteiro = inteiro[:-3]
    grupos.insert(0, inteiro)
    return "R$ " + ".".join(grupos) + "," + cent


# Specialty pages: screen name, class, title, and the groups of catalogue rows (counted
# from 1) shown under each subtitle.
ESPECIALIDADES = [
    ("diagnosticopage", "DiagnosticoPage", "Diagnóstico", [
        ("Consultas e avaliações", [93, 95, 94, 96]),
        ("Halitose", [282, 271]),
    ]),
    ("radiologiapage", "RadiologiaPage", "Radiologia", [
        ("Radiografias intrabucais", [102, 103, 268, 104]),
        ("Radiografias extrabucais", [106, 105, 107, 108, 109, 110]),
        ("Documentação", [111, 112, 113]),
    ]),
    ("prevencaopage", "PrevencaoPage", "Prevenção", [
        ("Higiene e controle de placa", [99, 97, 98, 101]),
        ("Flúor, selantes e cariostáticos", [100, 131, 135, 132, 133, 134]),
    ]),
    ("dentisticapage", "DentisticaPage", "Dentística", [
        ("Resina", [253, 254, 255, 256, 262, 114, 115]),
        ("Amálgama", [249, 250, 251, 252, 260, 263]),
        ("Ionômero de vidro", [257, 258, 259, 261]),
        ("Restaurações indiretas", [247, 266, 248]),
        ("Clareamento", [245, 246, 265]),
        ("Provisórios", [276]),
    ]),
    ("endodontiapage", "EndodontiaPage", "Endodontia", [
        ("Tratamento endodôntico", [116, 117, 269, 118, 270]),
        ("Retratamento", [119, 272, 120, 273, 121, 274]),
        ("Urgência e complementares", [128, 130, 124, 127, 122, 129, 123, 126, 125]),
    ]),
    ("periodontiapage", "PeriodontiaPage", "Periodontia", [
        ("Tratamento básico", [179, 180, 181, 182, 183, 184, 185, 186, 187, 188]),
        ("Cirurgia periodontal", [189, 190, 204, 192, 193, 194, 195, 196, 191, 197, 198, 199]),
        ("Regeneração", [205, 206, 207, 277]),
        ("Manutenção", [200, 201, 202, 203]),
    ]),
    ("cirurgiapage", "CirurgiaPage", "Cirurgia", [
        ("Exodontias e pequenas cirurgias", [1, 2, 3, 17, 4, 5, 6, 16, 30, 41, 42, 63]),
        ("Apicetomias", [10, 11, 12, 13, 14, 15]),
        ("Tórus, cistos e tumores", [7, 8, 9, 78, 19, 20, 29, 18]),
        ("Glândulas salivares", [28, 26, 23, 24, 25, 27, 32]),
        ("Seio maxilar", [21, 22, 31]),
        ("Lábios e tecidos moles", [53, 54, 52, 55, 40, 35, 36, 33, 34]),
        ("ATM", [37, 38, 79]),
        ("Fraturas", [281, 56, 57, 58, 59, 60, 61, 62, 64, 65, 66, 67, 68, 69, 72, 73, 70, 71]),
        ("Remoção de fixações", [75, 76, 77]),
        ("Ortognática e reconstruções", [44, 45, 46, 47, 48, 49, 74, 87, 88, 89, 39, 80, 81, 82, 83,
                                          84, 85, 86, 50, 51, 43, 90, 91, 92]),
    ]),
    ("protesedentalpage", "ProtesedentalPage", "Prótese Dental", [
        ("Planejamento e ajustes", [208, 209, 210, 242, 241]),
        ("Núcleos e restaurações metálicas", [214, 264, 211, 212, 213]),
        ("Coroas", [215, 216, 217, 218, 219, 220, 221, 222, 223]),
        ("Prótese fixa", [224, 225, 226, 227, 228, 239]),
        ("Prótese parcial removível", [229, 230, 231, 232, 233, 238]),
        ("Prótese total", [235, 236, 237, 240, 234, 275]),
        ("Consertos", [243, 244]),
    ]),
    ("ortodontiapage", "OrtodontiaPage", "Ortodontia", [
        ("Planejamento e manutenção", [178, 153]),
        ("Aparelhos fixos", [151, 152, 156, 157, 158, 160, 161, 168, 169, 162, 163, 164, 165]),
        ("Aparelhos removíveis e funcionais", [175, 176, 177, 159, 154, 173, 174, 170, 171, 172, 278,
                                               279, 280]),
        ("Aparelhos extrabucais", [155, 166, 167]),
    ]),
    ("odontopediatriapage", "OdontopediatriaPage", "Odontopediatria", [
        ("Adequação e restaurações", [147, 136, 137, 138, 139, 150, 140]),
        ("Polpa e exodontias", [141, 142, 143, 148, 149]),
        ("Aparelhos", [144, 145, 146]),
    ]),
]

ESTILO = """
QWidget#root { background: #f3f7fc; }
QStackedWidget > QWidget { background: #f3f7fc; }
QLabel { color: #0f2c4c; font-size: @SMALL@px; }
QFrame[class="cabecalho"] { background: #0f2c4c; }
QFrame[class="cabecalho"] QLabel { color: white; font-size: @SUB@px; font-weight: bold; }
QLabel[class="badge"], QFrame[class="cabecalho"] QLabel[class="badge"] {
  background: #ff8a00; color: white; border-radius: 15px; min-width: 30px; max-height: 30px;
  min-height: 30px; padding: 0 6px; font-size: @SMALL@px; font-weight: bold; }
QLabel[class="titulo"] { font-size: @TITLE@px; font-weight: bold; color: #0f2c4c; }
QLabel[class="subtitulo"] { color: #0d8cff; font-size: @SUB@px; font-weight: bold; padding-top: 10px; }
QLabel[class="dica"] { color: #4a5a6e; font-size: @SMALL@px; }
QLabel[class="item"] { background: white; color: #0f2c4c; border: 1px solid #d6e2f0; border-radius: 10px;
  padding: 10px 12px; font-size: @BODY@px; }
QLabel[class="item"]:hover { border: 1px solid #0d8cff; background: #eef6ff; }
QLabel[class="item"]:focus { border: 2px solid #0d8cff; }
QPushButton { background: #0d8cff; color: white; border: none; border-radius: 10px;
  min-height: @BTN_H@px; font-size: @BODY@px; font-weight: bold; padding: 0 16px; }
QPushButton:hover { background: #0b7ae0; }
QPushButton:pressed { background: #0a63b8; }
QPushButton:focus { border: 2px solid #0f2c4c; }
QPushButton[class="especialidade"] { background: white; color: #0f2c4c; border: 1px solid #d6e2f0;
  text-align: left; padding-left: 16px; min-height: 44px; }
QPushButton[class="especialidade"]:hover { border: 1px solid #0d8cff; background: #eef6ff; }
QPushButton[class="secundario"] { background: white; color: #0d8cff; border: 2px solid #0d8cff; }
QPushButton[class="secundario"]:hover { background: #eef6ff; }
QFrame[class="rodape"] QPushButton { font-size: @SMALL@px; padding: 0 8px; }
QLineEdit { background: white; color: #0f2c4c; border: 1px solid #9fb6cf; border-radius: 10px;
  padding: 8px 12px; font-size: @BODY@px; }
QLineEdit:focus { border: 2px solid #0d8cff; }
QFrame[class="cartao"] { background: white; border: 1px solid #d6e2f0; border-radius: 12px; }
QFrame[class="cartao"] QLabel { border: none; }
QLabel#resultado_label { font-size: @SMALL@px; font-weight: bold; color: #0f2c4c; }
QLabel#mercado_label { font-size: @SMALL@px; font-weight: bold; color: #16834a; }
QScrollArea { background: transparent; border: none; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar::handle:vertical { background: #b9cbe0; border-radius: 3px; min-height: 30px; }
QScrollBar::handle:vertical:hover { background: #0d8cff; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }
QScrollArea > QWidget > QWidget { background: transparent; }
QWidget#inicialpage { border-image: url(icones/bg1.png) 0 0 0 0 stretch stretch; }
QLabel[class="marca"] { font-size: 44px; font-weight: bold; color: #0f2c4c; }
"""


def prop(nome, valor, tipo="string", stdset=True):
    extra = "" if stdset else ' stdset="0"'
    if tipo == "string":
        corpo = "<string>%s</string>" % escape(valor)
    elif tipo == "bool":
        corpo = "<bool>%s</bool>" % ("true" if valor else "false")
    elif tipo == "number":
        corpo = "<number>%d</number>" % valor
    elif tipo == "enum":
        corpo = "<enum>%s</enum>" % valor
    elif tipo == "set":
        corpo = "<set>%s</set>" % valor
    elif tipo == "size":
        corpo = "<size><width>%d</width><height>%d</height></size>" % valor
    elif tipo == "iconset":
        corpo = "<iconset><normaloff>%s</normaloff></iconset>" % escape(valor)
    else:
        raise ValueError(tipo)
    return '<property name="%s"%s>%s</property>' % (nome, extra, corpo)


def dyn(nome, valor):
    return prop(nome, valor, stdset=False)


def widget(classe, nome, props="", filhos=""):
    return '<widget class="%s" name="%s">%s%s</widget>' % (classe, nome, props, filhos)


def layout(classe, nome, itens, margens=(0, 0, 0, 0), spacing=0):
    props = prop("spacing", spacing, "number")
    for lado, v in zip(("leftMargin", "topMargin", "rightMargin", "bottomMargin"), margens):
        props += prop(lado, v, "number")
    corpo = "".join("<item>%s</item>" % i for i in itens)
    return '<layout class="%s" name="%s">%s%s</layout>' % (classe, nome, props, corpo)


def espacador(nome, vertical=True):
    orient = "Qt::Vertical" if vertical else "Qt::Horizontal"
    return '<spacer name="%s">%s%s</spacer>' % (
        nome, prop("orientation", orient, "enum"), prop("sizeHint", (0, 0), "size"))


def rotulo(nome, texto, classe=None, extra=""):
    props = prop("text", texto)
    if classe:
        props += dyn("class", classe)
    return widget("QLabel", nome, props + extra)


def botao(nome, texto, acao, args="", classe=None, acessivel=None):
    props = prop("text", texto) + prop("accessibleName", acessivel or texto)
    props += prop("cursor", "PointingHandCursor", "enum").replace("<enum>", "<cursorShape>").replace(
        "</enum>", "</cursorShape>")
    props += dyn("acao", acao)
    if args:
        props += dyn("acao_args", args)
    if classe:
        props += dyn("class", classe)
    return widget("QPushButton", nome, props)


def botao_imagem(nome, icone, acao, args, acessivel, lado=44):
    props = prop("source", icone) + prop("accessibleName", acessivel) + prop("toolTip", acessivel)
    props += prop("minimumSize", (lado, lado), "size") + prop("maximumSize", (lado, lado), "size")
    props += dyn("acao", acao) + dyn("acao_args", args)
    return widget("ImageButton", nome, props)


def badge(acessivel="Procedimentos no orçamento"):
    # No fixed name: assistive technology reads the count it shows now, and the tooltip
    # (its description) says what is counted.
    props = prop("text", "0") + dyn("class", "badge") + prop("accessibleDescription", acessivel)
    props += prop("toolTip", acessivel) + prop("alignment", "Qt::AlignCenter", "set")
    return widget("QLabel", "procedimentos_badge", props)


def cabecalho(tela, titulo, com_badge, voltar="menupage", acao_direita=None):
    itens = []
    if voltar:
        itens.append(botao_imagem("btn_voltar_" + tela, "icones/menu_branco.png", "mudar_tela", voltar,
                                  "Voltar ao menu" if voltar == "menupage" else "Voltar"))
    itens.append(rotulo("lbl_titulo_" + tela, titulo, extra=prop("wordWrap", True, "bool")))
    itens.append(espacador("esp_cab_" + tela, vertical=False))
    if com_badge:
        itens.append(badge())
    if acao_direita:
        itens.append(acao_direita)
    props = dyn("class", "cabecalho") + prop("minimumSize", (0, 64), "size")
    return widget("QFrame", "cab_" + tela, props,
                  layout("QHBoxLayout", "lay_cab_" + tela, itens, (12, 8, 12, 8), 12))


def rolagem(nome, conteudo_nome, itens, margens=(14, 10, 14, 14), spacing=8):
    conteudo = widget("QWidget", conteudo_nome, "",
                      layout("QVBoxLayout", "lay_" + conteudo_nome, itens, margens, spacing))
    props = prop("widgetResizable", True, "bool") + prop("frameShape", "QFrame::NoFrame", "enum")
    props += prop("horizontalScrollBarPolicy", "Qt::ScrollBarAlwaysOff", "enum")
    return widget("QScrollArea", nome, props, conteudo)


def rodape(tela, itens):
    return widget("QFrame", "rodape_" + tela, dyn("class", "rodape"), layout("QHBoxLayout", "lay_rodape_" + tela, itens,
                                                         (14, 8, 14, 12), 10))


def pagina(classe, nome, itens):
    corpo = widget(classe, nome, "", layout("QVBoxLayout", "lay_" + nome, itens))
    return documento(classe, corpo, [classe])


def documento(classe, corpo, customizados):
    extras = {
        "ImageButton": "QLabel",
        "LabelButton": "QLabel",
    }
    cw = ""
    for c in customizados + [c for c in extras if c in corpo]:
        base = extras.get(c, "QWidget")
        cw += "<customwidget><class>%s</class><extends>%s</extends></customwidget>" % (c, base)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<ui version="4.0"><class>%s</class>%s'
            "<customwidgets>%s</customwidgets></ui>\n" % (classe, corpo, cw))


def pagina_especialidade(catalogo, nome, classe, titulo, grupos):
    itens = [rotulo("lbl_dica_" + nome, "Toque em um procedimento para incluí-lo no orçamento.", "dica",
                    prop("wordWrap", True, "bool"))]
    n = 0
    for g, (subtitulo, linhas) in enumerate(grupos):
        itens.append(rotulo("lbl_grupo_%s_%d" % (nome, g), subtitulo, "subtitulo", prop("wordWrap", True, "bool")))
        for linha in linhas:
            n += 1
            proc, preco = catalogo[linha - 1]
            texto = "%s<br/><b style=\"color:#0d8cff\">%s</b>" % (escape(proc), moeda(preco))
            props = prop("text", texto) + prop("wordWrap", True, "bool") + dyn("class", "item")
            props += prop("accessibleName", "Adicionar %s, %s" % (proc, moeda(preco)))
            props += dyn("acao", "adicionar_procedimento") + dyn("acao_args", preco)
            itens.append(widget("LabelButton", "btn_proc_%s_%d" % (nome, n), props))
    itens.append(espacador("esp_fim_" + nome))
    corpo = [
        cabecalho(nome, titulo, nome == "cirurgiapage"),
        rolagem("rolagem_" + nome, "lista_" + nome, itens),
        rodape(nome, [
            botao("btn_buscar_" + nome, "Buscar", "mudar_tela", "pesquisapage", "secundario",
                  "Buscar procedimento"),
            botao("btn_orcamento_" + nome, "Ver orçamento", "mudar_tela", "resultadopage"),
        ]),
    ]
    return pagina(classe, nome, corpo)


def pagina_inicial():
    img = widget("QLabel", "img_logo", prop("pixmap", "", "string").replace(
        "<string></string>", "<pixmap>../icones/dente.png</pixmap>") + prop("alignment", "Qt::AlignCenter", "set"))
    itens = [
        espacador("esp_topo_inicial"),
        img,
        rotulo("lbl_marca", "Quelvara", "marca", prop("alignment", "Qt::AlignCenter", "set")),
        rotulo("lbl_sub_inicial", "Orçamento odontológico", "titulo",
               prop("alignment", "Qt::AlignCenter", "set") + prop("wordWrap", True, "bool")),
        rotulo("lbl_dica_inicial",
               "Monte o orçamento do paciente escolhendo os procedimentos por especialidade "
               "ou pela busca. O valor de tabela e o valor praticado aparecem no resultado.",
               "dica", prop("wordWrap", True, "bool") + prop("alignment", "Qt::AlignCenter", "set")),
        espacador("esp_meio_inicial"),
        botao("btn_iniciar", "Iniciar orçamento", "mudar_tela", "menupage"),
        botao("btn_buscar_inicial", "Buscar procedimento", "mudar_tela", "pesquisapage", "secundario"),
    ]
    corpo = widget("InicialPage", "inicialpage", "",
                   layout("QVBoxLayout", "lay_inicialpage", itens, (28, 20, 28, 32), 14))
    return documento("InicialPage", corpo, ["InicialPage"])


def pagina_menu():
    botoes = []
    for nome, _classe, titulo, grupos in ESPECIALIDADES:
        qtd = sum(len(l) for _, l in grupos)
        botoes.append(botao("btn_menu_" + nome, "%s  (%d)" % (titulo, qtd), "mudar_tela", nome, "especialidade",
                            titulo))
    especialidades = widget("QWidget", "wid_especialidades", "",
                            layout("QVBoxLayout", "lay_especialidades", botoes, (0, 0, 0, 0), 6))
    itens = [
        rotulo("lbl_dica_menu", "Escolha uma especialidade ou busque pelo nome do procedimento.", "dica",
               prop("wordWrap", True, "bool")),
        especialidades,
        espacador("esp_fim_menu"),
    ]
    carrinho = botao_imagem("btn_carrinho_menu", "icones/calculadora.png", "mudar_tela", "resultadopage",
                            "Ver orçamento", 40)
    corpo = [
        cabecalho("menupage", "Especialidades", True, voltar=None, acao_direita=carrinho),
        rolagem("rolagem_menupage", "conteudo_menupage", itens),
        rodape("menupage", [
            botao("btn_buscar_menu", "Buscar", "mudar_tela", "pesquisapage", "secundario", "Buscar procedimento"),
            botao("btn_orcamento_menu", "Ver orçamento", "mudar_tela", "resultadopage"),
        ]),
    ]
    return pagina("MenuPage", "menupage", corpo)


def pagina_pesquisa():
    entrada_props = prop("placeholderText", "Parte do nome")
    entrada_props += prop("accessibleName", "Buscar procedimento") + prop("clearButtonEnabled", True, "bool")
    entrada_props += dyn("acao", "buscar_procedimentos") + dyn("acao_args", "@")
    entrada = widget("QLineEdit", "pesquisa_input", entrada_props)
    lupa = botao_imagem("btn_lupa", "icones/lupa.png", "buscar_procedimentos", "#pesquisa_input", "Buscar", 44)
    busca = widget("QFrame", "barra_busca", "", layout("QHBoxLayout", "lay_barra_busca", [entrada, lupa],
                                                       (14, 12, 14, 4), 10))
    dica = rotulo("lbl_dica_pesquisa",
                  "Pressione Enter ou a lupa. Toque no + para incluir o procedimento no orçamento.",
                  "dica", prop("wordWrap", True, "bool"))
    dica_frame = widget("QFrame", "quadro_dica_pesquisa", "",
                        layout("QVBoxLayout", "lay_dica_pesquisa", [dica], (14, 0, 14, 4), 0))
    corpo = [
        cabecalho("pesquisapage", "Buscar", True),
        busca,
        dica_frame,
        rolagem("rolagem_pesquisa", "resultados_container", [espacador("esp_fim_resultados")], (0, 0, 0, 0), 0),
        rodape("pesquisapage", [
            botao("btn_menu_pesquisa", "Especialidades", "mudar_tela", "menupage", "secundario"),
            botao("btn_orcamento_pesquisa", "Ver orçamento", "mudar_tela", "resultadopage"),
        ]),
    ]
    return pagina("PesquisaPage", "pesquisapage", corpo)


def pagina_resultado():
    totais = widget("QFrame", "cartao_totais", dyn("class", "cartao"), layout("QVBoxLayout", "lay_totais", [
        rotulo("resultado_label", "VALOR DE TABELA: R$ 0,00", extra=prop("wordWrap", True, "bool")),
        rotulo("mercado_label", "VALOR PRATICADO: R$ 0,00", extra=prop("wordWrap", True, "bool")),
    ], (16, 12, 16, 12), 6))
    quadro = widget("QFrame", "quadro_totais", "", layout("QVBoxLayout", "lay_quadro_totais", [
        totais,
        rotulo("lbl_itens_resultado", "Procedimentos incluídos", "subtitulo"),
        rotulo("lbl_dica_resultado", "Toque na lixeira para retirar um procedimento do orçamento.", "dica",
               prop("wordWrap", True, "bool")),
    ], (14, 12, 14, 0), 6))
    corpo = [
        cabecalho("resultadopage", "Orçamento", True),
        quadro,
        rolagem("rolagem_resultado", "procedimentos_container", [espacador("esp_fim_procedimentos")],
                (0, 0, 0, 0), 0),
        rodape("resultadopage", [
            botao("btn_menu_resultado", "Adicionar mais", "mudar_tela", "menupage", "secundario",
                  "Adicionar mais procedimentos"),
            botao("btn_buscar_resultado", "Buscar", "mudar_tela", "pesquisapage", "secundario",
                  "Buscar procedimento"),
        ]),
    ]
    return pagina("ResultadoPage", "resultadopage", corpo)


def layout_principal():
    telas = [("inicialpage", "InicialPage"), ("menupage", "MenuPage")]
    telas += [(nome, classe) for nome, classe, _t, _g in ESPECIALIDADES]
    telas += [("resultadopage", "ResultadoPage"), ("pesquisapage", "PesquisaPage")]
    sm = widget("QStackedWidget", "screen_manager", "", "".join(widget(c, n) for n, c in telas))
    # The stylesheet waits in a property of its own: the program fills in the theme's sizes and
    # applies it once, when every screen exists.
    corpo = widget("QWidget", "root", dyn("estilo", ESTILO.strip()), layout("QVBoxLayout", "lay_root", [sm]))
    return documento("QWidget", corpo, sorted({c for _n, c in telas}))


def gravar(relativo, texto):
    # Indented, one element per line, so that the files read well in a diff and in Designer.
    raiz = ET.fromstring(texto.encode("utf-8"))
    ET.indent(raiz, space=" ")
    caminho = os.path.join(SAIDA, relativo)
    os.makedirs(os.path.dirname(caminho), exist_ok=True)
    with open(caminho, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n')
        f.write(ET.tostring(raiz, encoding="unicode"))
        f.write("\n")


def main():
    catalogo = ler_catalogo()
    listados = set()
    for nome, classe, titulo, grupos in ESPECIALIDADES:
        for _s, linhas in grupos:
            listados.update(linhas)
        gravar("kv/%s.ui" % nome, pagina_especialidade(catalogo, nome, classe, titulo, grupos))
    # Row 267 shares its price with row 127, so an entry for it would add row 127 again.
    faltam = sorted(set(range(1, 283)) - listados - {267})
    if faltam:
        sys.exit("procedimentos fora das páginas: %s" % faltam)
    gravar("kv/inicialpage.ui", pagina_inicial())
    gravar("kv/menupage.ui", pagina_menu())
    gravar("kv/pesquisapage.ui", pagina_pesquisa())
    gravar("kv/resultadopage.ui", pagina_resultado())
    gravar("main.ui", layout_principal())


if __name__ == "__main__":
    main()
