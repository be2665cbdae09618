#!/usr/bin/env python3
"""Writes the simulator's default catalog (catalog/ beside this script).

Each item becomes one file catalog/items/<id>.json: one line of compact JSON
in the member order of the item API, in one of three layouts the service has
used (2022, 2023, 2026). Values keep the awkward parts real answers have:
commas, "&" as \\u0026, \\n and \\r\\n escapes, quotes, emoji, characters code
page 932 cannot hold, a seller name with a comma. Files of other IDs in the
folder (fixtures) are left alone. Run it again after editing the tables.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CATALOG = os.path.join(HERE, "catalog")

# Category rows from the marketplace's category master:
# id: (name, display_order, parent_id or None, root_id)
CATEGORIES = {
    1: ("レディース", 10, None, None), 2: ("メンズ", 20, None, None),
    4: ("インテリア・住まい・小物", 40, None, None), 5: ("本・音楽・ゲーム", 50, None, None),
    1328: ("おもちゃ・ホビー・グッズ", 60, None, None), 6: ("コスメ・香水・美容", 70, None, None),
    7: ("家電・スマホ・カメラ", 80, None, None), 8: ("スポーツ・レジャー", 90, None, None),
    9: ("ハンドメイド", 100, None, None), 10: ("その他", 200, None, None),
    11: ("トップス", 50, 1, 1), 16: ("靴", 50, 1, 1), 20: ("バッグ", 50, 1, 1),
    30: ("トップス", 50, 2, 2), 33: ("靴", 50, 2, 2),
    57: ("キッチン/食器", 50, 4, 4),
    72: ("本", 10, 5, 5), 75: ("CD", 40, 5, 5), 76: ("テレビゲーム", 70, 5, 5),
    81: ("フィギュア", 50, 1328, 1328), 82: ("トレーディングカード", 40, 1328, 1328),
    88: ("ベースメイク", 10, 6, 6), 1263: ("スキンケア/基礎化粧品", 50, 6, 6),
    97: ("カメラ", 50, 7, 7), 100: ("スマートフォン/携帯電話", 49, 7, 7),
    1183: ("ゴルフ", 10, 8, 8), 914: ("アクセサリー(女性用)", 49, 9, 9),
    1108: ("まとめ売り", 10, 10, 10),
    119: ("Tシャツ/カットソー(半袖/袖なし)", 50, 11, 1), 179: ("スニーカー", 50, 16, 1),
    208: ("ハンドバッグ", 50, 20, 1), 214: ("ショルダーバッグ", 50, 20, 1),
    308: ("パーカー", 50, 30, 2), 345: ("スニーカー", 50, 33, 2),
    527: ("食器", 30, 57, 4), 668: ("文学/小説", 50, 72, 5), 694: ("邦楽", 50, 75, 5),
    701: ("家庭用ゲーム本体", 50, 76, 5), 702: ("家庭用ゲームソフト", 50, 76, 5),
    733: ("コミック/アニメ", 50, 81, 1328), 1289: ("ポケモンカードゲーム", 30, 82, 1328),
    789: ("ファンデーション", 10, 88, 6), 1264: ("化粧水/ローション", 10, 1263, 6),
    843: ("デジタルカメラ", 50, 97, 7), 859: ("スマートフォン本体", 30, 100, 7),
    1184: ("クラブ", 50, 1183, 8), 987: ("ピアス", 50, 914, 9), 989: ("ネックレス", 50, 914, 9),
}

# Brand rows from the marketplace's brand list: id: (name, sub_name)
BRANDS = {
    857: ("ナイキ", "NIKE"), 99: ("アディダス", "adidas"), 1326: ("ルイ ヴィトン", "LOUIS VUITTON"),
    539: ("コーチ", "COACH"), 908: ("バーバリー", "BURBERRY"), 1250: ("ユニクロ", "UNIQLO"),
    572: ("ザ ノースフェイス", "THE NORTH FACE"), 15487: ("ニンテンドー", "Nintendo"),
    3285: ("ソニー", "SONY"), 3272: ("アップル", "Apple"), 3277: ("キヤノン", "Canon"),
    3296: ("富士フイルム", "FUJIFILM"), 3234: ("ランコム", "LANCOME"), 7199: ("エトヴォス", "ETVOS"),
    958: ("バンダイ", "BANDAI"), 3441: ("テーラーメイド", "TaylorMade"),
}

CONDITIONS = {1: "新品、未使用", 2: "未使用に近い", 3: "目立った傷や汚れなし",
              4: "やや傷や汚れあり", 5: "傷や汚れあり", 6: "全体的に状態が悪い"}
PAYERS = {2: ("送料込み(出品者負担)", "seller"), 1: ("着払い(購入者負担)", "buyer")}
METHODS = {14: "らくらくメルカリ便", 15: "ゆうゆうメルカリ便", 7: "普通郵便(定形、定形外)",
           10: "クリックポスト", 9: "ゆうパック", 1: "未定"}
AREAS = {13: "東京都", 27: "大阪府", 1: "北海道", 14: "神奈川県", 23: "愛知県", 40: "福岡県",
         11: "埼玉県", 26: "京都府", 47: "沖縄県"}
DURATIONS = {1: ("1~2日で発送", 1, 2), 2: ("2~3日で発送", 2, 3), 3: ("4~7日で発送", 4, 7)}
# shipping class: id: (name, description, carrier, carrier name, request class name, fee)
CLASSES = {
    16: ("ネコポス", "A4サイズ・厚さ3cm以内", "yamato", "ヤマト運輸", "ネコポス", 210),
    17: ("宅急便コンパクト", "専用BOX", "yamato", "ヤマト運輸", "宅急便コンパクト", 450),
    18: ("宅急便60", "3辺合計60cm以内", "yamato", "ヤマト運輸", "宅急便60サイズ", 750),
    20: ("宅急便80", "3辺合計80cm以内", "yamato", "ヤマト運輸", "宅急便80サイズ", 850),
    30: ("ゆうパケット", "A4サイズ・厚さ3cm以内", "japanpost", "日本郵便", "ゆうパケット", 230),
    33: ("ゆうパック60", "3辺合計60cm以内", "japanpost", "日本郵便", "ゆうパック60サイズ", 770),
    0: ("", "", "", "", "", 0),
}

SELLERS = {
    123456789: dict(name="ゆき, 断捨離中", created=1589012345, sms_at="2020-05-09 17:25:50",
                    ratings=(412, 3, 1), score=411, quick=True),
    234567891: dict(name="Mom&Kids shop", created=1622505600, sms_at="2021-06-01 09:12:03",
                    ratings=(128, 1, 0), score=128, quick=True),
    345678912: dict(name="カメラのたなか", created=1514764800, sms_at="2018-01-01 10:00:00",
                    ratings=(2051, 12, 4), score=2047, quick=True),
    456789123: dict(name="ぽけかコレクター🃏", created=1656633600, sms_at="2022-07-01 08:00:00",
                    ratings=(87, 0, 0), score=87, quick=False),
    567891234: dict(name="hiro", created=1420070400, sms_at="2015-01-01 12:34:56",
                    ratings=(35, 2, 1), score=34, quick=False),
    678912345: dict(name="北欧雑貨 ミナ", created=1680307200, sms_at="2023-04-01 11:11:11",
                    ratings=(23, 0, 0), score=23, quick=True),
    789123456: dict(name="ハンドメイド工房 ことり❤︎", created=1609459200, sms_at="2021-01-01 00:05:00",
                    ratings=(301, 2, 0), score=301, quick=True),
    891234567: dict(name="ゴルフ好きの父", created=1546300800, sms_at="2019-01-01 09:09:09",
                    ratings=(56, 1, 2), score=54, quick=False),
    912345678: dict(name="本と音楽の店 \"しおり\"", created=1577836800, sms_at="2020-01-01 13:00:00",
                    ratings=(1204, 5, 3), score=1201, quick=True),
}

COMMENTERS = [
    (512345670, "みかん"), (523456781, "Taro, 休日のみ"), (534567892, "あいうえお🍀"),
    (545678903, "shopping&more"), (556789014, "ゆうこ"),
]

# The items. style: 2022, 2023 or 2026.
ITEMS = [
    dict(id="m38472910563", style=2026, seller=123456789, status="on_sale",
         name="ナイキ エアマックス90 ウィメンズ 24cm ホワイト/ピンク", price=8800, cat=179, cond=2,
         size=(7, "24cm"), brand=857, payer=2, method=14, area=13, dur=2, cls=18, likes=24,
         created=1769912000, updated=1770500000, photos=4,
         desc="数回着用のみの美品です。\n箱はありません, ご了承ください。\n\nサイズ: 24cm\n即購入OKです！"),
    dict(id="m27103948571", style=2022, seller=123456789, status="sold_out",
         name="ルイヴィトン モノグラム ポシェット・アクセソワール", price=45000, cat=208, cond=3,
         brand=1326, payer=2, method=14, area=13, dur=1, cls=17, likes=131,
         created=1651363200, updated=1651900000, photos=6, buyer=601234567,
         desc="正規品です。\r\n角スレ少しあり、内側きれいです。\r\n保存袋付き & 箱なし。"),
    dict(id="m41938275016", style=2023, seller=234567891, status="on_sale",
         name="コーチ ショルダーバッグ シグネチャー ブラウン", price=12800, cat=214, cond=3,
         brand=539, payer=2, method=15, area=27, dur=2, cls=33, likes=42,
         created=1688169600, updated=1690000000, photos=5, comments=3,
         desc="コーチのシグネチャー柄ショルダーです。\n肩掛け、斜め掛けどちらもOK。\n\n"
              "【サイズ】縦20cm×横28cm×マチ8cm\n【付属品】なし\n\nお値下げ交渉はコメントでお願いします。"),
    dict(id="m55029384712", style=2026, seller=234567891, status="on_sale",
         name="ユニクロ UT Tシャツ \"LOVE\" プリント 白 M", price=990, cat=119, cond=1,
         size=(3, "M"), brand=1250, payer=2, method=14, area=27, dur=1, cls=16, likes=3,
         created=1770100000, updated=1770100000, photos=2,
         desc="新品タグ付き。\nプリントは \"LOVE\" の文字です。<非売品ではありません>"),
    dict(id="m60392817465", style=2023, seller=567891234, status="trading",
         name="バーバリー ノバチェック ショルダーバッグ", price=18000, cat=214, cond=4,
         brand=908, payer=2, method=14, area=14, dur=3, cls=18, likes=57,
         created=1693526400, updated=1694000000, photos=3, buyer=612345678, comments=2,
         desc="母から譲り受けたものです。\n使用感あります, 写真でご確認ください。"),
    dict(id="m17263549081", style=2026, seller=123456789, status="on_sale",
         name="【まとめ売り】レディース トップス 10点セット S〜M", price=2500, cat=119, cond=3,
         payer=1, method=9, area=13, dur=3, cls=0, likes=11,
         created=1770300000, updated=1770600000, photos=8,
         desc="まとめ売りです。\n・ニット 3点\n・カットソー 4点\n・ブラウス 3点\n\n"
              "サイズ S〜M（一部 M–L）\n着払いでお願いします。"),
    dict(id="m29384756102", style=2026, seller=567891234, status="on_sale",
         name="ナイキ エアフォース1 '07 ホワイト 27.5cm", price=9800, cat=345, cond=2,
         size=(20, "27.5cm"), brand=857, payer=2, method=14, area=14, dur=2, cls=18, likes=36,
         created=1770000000, updated=1770700000, photos=5,
         desc="2回着用。ソールの減りほぼありません。\n箱あり, 替え紐なし。"),
    dict(id="m39485761023", style=2022, seller=567891234, status="sold_out",
         name="アディダス スタンスミス 26.5cm グリーン", price=4500, cat=345, cond=3,
         size=(18, "26.5cm"), brand=99, payer=2, method=14, area=14, dur=2, cls=18, likes=8,
         created=1656633600, updated=1657000000, photos=3, buyer=623456789,
         desc="定番のスタンスミスです。\n中敷きに少し汚れあり。"),
    dict(id="m48576910234", style=2023, seller=891234567, status="on_sale",
         name="ザ ノースフェイス パーカー ブラック L", price=6800, cat=308, cond=3,
         size=(4, "L"), brand=572, payer=2, method=14, area=23, dur=2, cls=18, likes=19,
         created=1696118400, updated=1697000000, photos=4, comments=1,
         desc="スクエアロゴのプルオーバーパーカーです。\n毛玉少しあります。"),
    dict(id="m57691023845", style=2026, seller=234567891, status="on_sale",
         name="adidas originals トレフォイル パーカー ネイビー & ホワイト", price=3900, cat=308, cond=2,
         size=(3, "M"), brand=99, payer=2, method=15, area=27, dur=1, cls=30, likes=7,
         created=1770200000, updated=1770200000, photos=3,
         desc="息子のお下がりです & 数回着用。\nネイビー×ホワイト。"),
    dict(id="m61023847596", style=2023, seller=912345678, status="on_sale",
         name="CD -Phat, Pinky, Powerful & Hard!!- 初回限定盤 Blu-ray付き", price=2200, cat=694, cond=2,
         payer=2, method=7, area=26, dur=1, cls=0, likes=15,
         created=1698796800, updated=1699000000, photos=2, comments=2,
         desc="初回限定盤です, 帯付き。\nBlu-rayは1回再生のみ。\n\n"
              "収録曲:\n1. -Phat, Pinky, Powerful & Hard!!-\n2. ミッドナイト・ランデヴー\n3. (instrumental)"),
    dict(id="m71029384756", style=2022, seller=912345678, status="sold_out",
         name="ノルウェイの森 上下巻セット 文庫", price=600, cat=668, cond=4,
         payer=2, method=10, area=26, dur=1, cls=0, likes=2,
         created=1648771200, updated=1649000000, photos=1, buyer=634567890,
         desc="ヤケあり。\n上下巻セットです。"),
    dict(id="m10293847561", style=2026, seller=891234567, status="on_sale",
         name="Nintendo Switch 本体 有機ELモデル ホワイト", price=32000, cat=701, cond=2,
         brand=15487, payer=2, method=14, area=23, dur=1, cls=20, likes=88,
         created=1770400000, updated=1770800000, photos=6,
         desc="2024年購入、保証書あり。\n付属品: ドック, ACアダプター, HDMIケーブル, Joy-Con（L/R）"),
    dict(id="m20394857612", style=2026, seller=912345678, status="on_sale",
         name="ゼルダの伝説 ティアーズ オブ ザ キングダム Switch", price=4800, cat=702, cond=3,
         brand=15487, payer=2, method=14, area=26, dur=1, cls=16, likes=21,
         created=1770450000, updated=1770450000, photos=2,
         desc="クリア済みです。\nケース, ソフトのみ。"),
    dict(id="m30495867123", style=2023, seller=567891234, status="sold_out",
         name="PlayStation 5 本体 CFI-1200A01", price=52000, cat=701, cond=2,
         brand=3285, payer=2, method=14, area=14, dur=1, cls=20, likes=64,
         created=1685577600, updated=1686000000, photos=4, buyer=645678901, comments=4,
         desc="動作確認済み。\n付属品すべてあります。\n\n※喫煙者・ペットなしの環境です。"),
    dict(id="m40596978234", style=2026, seller=912345678, status="on_sale",
         name="小説 まとめ売り 5冊 東野圭吾 / 宮部みゆき", price=1500, cat=668, cond=4,
         payer=2, method=15, area=26, dur=2, cls=33, likes=4,
         created=1770500000, updated=1770500000, photos=2,
         desc="・容疑者Xの献身\n・白夜行\n・火車\n・理由\n・模倣犯（上）\n\nヤケ、シミあります。"),
    dict(id="m50697089345", style=2026, seller=456789123, status="on_sale",
         name="ポケモンカード ピカチュウ プロモ 🎴 美品", price=3300, cat=1289, cond=2,
         payer=2, method=7, area=1, dur=1, cls=0, likes=47,
         created=1770550000, updated=1770900000, photos=3,
         desc="スリーブ, ローダー保管。\n素人保管のためご理解ある方のみ🙏"),
    dict(id="m60798190456", style=2023, seller=456789123, status="on_sale",
         name="ポケモンカード 151 BOX シュリンク付き", price=19800, cat=1289, cond=1,
         payer=2, method=14, area=1, dur=1, cls=18, likes=120,
         created=1694563200, updated=1695000000, photos=20, comments=12,
         desc=("シュリンク付き未開封BOXです。\nポケモンセンターで購入しました, 正規品です。\n\n"
               "【注意事項】\n・すり替え防止のため返品はお受けできません\n・発送はプチプチで丁寧に梱包します\n"
               "・土日は発送できないことがあります\n\n") * 6),
    dict(id="m70899201567", style=2026, seller=123456789, status="on_sale",
         name="ワンピース フィギュア ルフィ ギア5 一番くじ A賞", price=6500, cat=733, cond=1,
         brand=958, payer=2, method=14, area=13, dur=2, cls=20, likes=73,
         created=1770600000, updated=1770600000, photos=4,
         desc="未開封です。\n箱に小さな潰れあり。"),
    dict(id="m11223344556", style=2022, seller=456789123, status="sold_out",
         name="鬼滅の刃 フィギュア 竈門炭治郎", price=2800, cat=733, cond=3,
         payer=2, method=14, area=1, dur=3, cls=18, likes=12,
         created=1661990400, updated=1662300000, photos=2, buyer=656789012,
         desc="開封品、パーツ欠品なし。"),
    dict(id="m12233445567", style=2026, seller=234567891, status="on_sale",
         name="ランコム トニック コンフォート 400ml", price=5200, cat=1264, cond=1,
         brand=3234, payer=2, method=14, area=27, dur=1, cls=17, likes=9,
         created=1770650000, updated=1770650000, photos=2,
         desc="新品未使用です。\n箱なし, 本体のみ発送します。"),
    dict(id="m13344556678", style=2023, seller=234567891, status="on_sale",
         name="エトヴォス ミネラルファンデーション 12g ライト", price=2700, cat=789, cond=2,
         brand=7199, payer=2, method=15, area=27, dur=1, cls=30, likes=5,
         created=1699920000, updated=1700000000, photos=2,
         desc="試しに1回使用しました。\n肌に合わなかったため出品します & ブラシ付き。"),
    dict(id="m14455667789", style=2026, seller=678912345, status="on_sale",
         name="ファンデーション 3点セット（リキッド・クッション・パウダー）", price=1800, cat=789, cond=3,
         payer=1, method=1, area=11, dur=3, cls=0, likes=0,
         created=1770700000, updated=1770700000, photos=3,
         desc="残量は写真でご確認ください。\r\n・リキッド 7割\r\n・クッション 5割\r\n・パウダー 9割\r\n\r\n"
              "\"お得\"なセットです <早い者勝ち>"),
    dict(id="m15566778890", style=2026, seller=345678912, status="on_sale",
         name="iPhone 13 – 128GB ミッドナイト SIMフリー", price=58000, cat=859, cond=3,
         brand=3272, payer=2, method=14, area=13, dur=1, cls=17, likes=102,
         created=1770750000, updated=1770950000, photos=6,
         desc="バッテリー最大容量 89%。\nネットワーク利用制限 ○, SIMロック解除済み。\n\n"
              "付属品: 箱、ケーブル"),
    dict(id="m16677889901", style=2023, seller=345678912, status="sold_out",
         name="iPhone SE 第2世代 64GB ホワイト", price=15000, cat=859, cond=4,
         brand=3272, payer=2, method=14, area=13, dur=1, cls=17, likes=33,
         created=1684108800, updated=1684500000, photos=4, buyer=667890123, comments=2,
         desc="画面に小傷あり。\nバッテリー 82%。"),
    dict(id="m17788990012", style=2026, seller=345678912, status="on_sale",
         name="キヤノン EOS Kiss X10 ダブルズームキット", price=54800, cat=843, cond=2,
         brand=3277, payer=2, method=14, area=13, dur=1, cls=20, likes=66,
         created=1770800000, updated=1770800000, photos=8,
         desc="シャッター回数 約2,300回。\nレンズ2本, バッテリー, 充電器, ストラップ付き。"),
    dict(id="m18899001123", style=2022, seller=345678912, status="sold_out",
         name="富士フイルム X100V シルバー", price=168000, cat=843, cond=2,
         brand=3296, payer=2, method=14, area=13, dur=1, cls=18, likes=250,
         created=1659312000, updated=1659400000, photos=5, buyer=678901234,
         desc="人気のX100Vです。\n元箱、付属品完備。"),
    dict(id="m19900112234", style=2026, seller=678912345, status="on_sale",
         name="有田焼 小皿 5枚セット 染付", price=3000, cat=527, cond=1,
         payer=2, method=15, area=11, dur=2, cls=33, likes=13,
         created=1770850000, updated=1770850000, photos=3,
         desc="贈答品を頂きましたが使わないため出品します。\n直径 約12cm。"),
    dict(id="m21011223345", style=2023, seller=678912345, status="on_sale",
         name="北欧食器 マグカップ & プレート ペア", price=4200, cat=527, cond=2,
         payer=2, method=14, area=11, dur=2, cls=18, likes=27,
         created=1701388800, updated=1702000000, photos=4, comments=1,
         desc="ペアで使っていました, 欠けなし。\n食洗機OK。"),
    dict(id="m22122334456", style=2026, seller=891234567, status="on_sale",
         name="テーラーメイド SIM2 MAX ドライバー 10.5° S", price=21000, cat=1184, cond=3,
         brand=3441, payer=1, method=9, area=23, dur=3, cls=0, likes=18,
         created=1770870000, updated=1770870000, photos=5,
         desc="ヘッドカバー, レンチ付き。\nシャフト: TENSEI BLUE TM50 (S)"),
    dict(id="m23233445567", style=2026, seller=789123456, status="on_sale",
         name="🎀リボン ピアス ハンドメイド❤︎ ゴールド", price=1200, cat=987, cond=1,
         payer=2, method=7, area=47, dur=2, cls=0, likes=40,
         created=1770880000, updated=1770880000, photos=4,
         desc="ハンドメイドのピアスです🎀\n金属アレルギー対応, ノンホールピアスへの変更もできます（+100円）。"),
    dict(id="m24344556678", style=2023, seller=789123456, status="on_sale",
         name="天然石 ネックレス ローズクォーツ 40cm", price=2400, cat=989, cond=1,
         payer=2, method=7, area=47, dur=2, cls=0, likes=22,
         created=1702598400, updated=1703000000, photos=3, comments=2,
         desc="天然石を使用しています, 一点物です。\n長さ 40cm + アジャスター 5cm"),
    dict(id="m25455667789", style=2026, seller=123456789, status="on_sale",
         name="雑貨 まとめ売り 文房具 キッチン小物など", price=1000, cat=1108, cond=3,
         payer=1, method=9, area=13, dur=3, cls=0, likes=6,
         created=1770890000, updated=1770890000, photos=2,
         desc="段ボール1箱分です。\n中身はおまかせ, 返品不可。"),
    dict(id="m26566778890", style=2022, seller=234567891, status="sold_out",
         name="子供服 まとめ売り 100〜110cm 男の子", price=1500, cat=1108, cond=4,
         payer=2, method=15, area=27, dur=2, cls=33, likes=4,
         created=1663200000, updated=1663500000, photos=2, buyer=689012345,
         desc="20点ほど, シミあり含む。"),
]

COMMENT_TEXTS = [
    "購入を考えています。お値下げは可能でしょうか？",
    "コメントありがとうございます, 500円でしたらお値下げ可能です。",
    "ありがとうございます！\nよろしくお願いします。",
    "サイズ感を教えてください & 匂いはありますか？",
    "ペット・喫煙者はいません。\n気になる点があればどうぞ。",
    "即購入しても大丈夫ですか？",
]


def category_object(cat, ntiers=False):
    name, order, parent, root = CATEGORIES[cat]
    o = {"id": cat, "name": name, "display_order": order}
    if parent != root:
        o["parent_category_id"] = parent
        o["parent_category_name"] = CATEGORIES[parent][0]
    o["root_category_id"] = root
    o["root_category_name"] = CATEGORIES[root][0]
    return o


def parent_ntiers(cat):
    _, _, parent, root = CATEGORIES[cat]
    out = [{"id": root, "name": CATEGORIES[root][0], "display_order": CATEGORIES[root][1]}]
    if parent != root:
        out.append({"id": parent, "name": CATEGORIES[parent][0], "display_order": CATEGORIES[parent][1]})
    return out


def seller_object(sid, style, count):
    s = SELLERS[sid]
    good, normal, bad = s["ratings"]
    o = {
        "id": sid, "name": s["name"],
        "photo_url": "{{BASE}}/members/%d.jpg?%d" % (sid, s["created"] + 1000),
        "photo_thumbnail_url": "{{BASE}}/thumb/members/%d.jpg?%d" % (sid, s["created"] + 1000),
        "register_sms_confirmation": "yes", "register_sms_confirmation_at": s["sms_at"],
        "created": s["created"], "num_sell_items": count,
        "ratings": {"good": good, "normal": normal, "bad": bad},
        "num_ratings": good + normal + bad, "score": s["score"], "is_official": False,
        "quick_shipper": s["quick"],
    }
    if style >= 2026:
        o.update({"is_followable": True, "is_blocked": False, "is_inactive": False})
    o["star_rating_score"] = 5 if bad == 0 else 4
    return o


def shipping_class(cls, style):
    name, desc, carrier, carrier_name, request_name, fee = CLASSES[cls]
    o = {"id": cls}
    if style >= 2023 and name:
        o.update({"name": name, "description": desc})
    o["fee"] = 0
    if style >= 2023 and carrier:
        o.update({"carrier": carrier, "carrier_display_name": carrier_name,
                  "request_class_display_name": request_name})
    o.update({"icon_id": 1 if carrier == "yamato" else 2 if carrier else 0, "pickup_fee": 0,
              "shipping_fee": fee, "total_fee": fee, "is_pickup": False})
    return o


def comments(item):
    out = []
    for n in range(item.get("comments", 0)):
        uid, uname = COMMENTERS[n % len(COMMENTERS)]
        if n % 2 == 1:
            uid, uname = item["seller"], SELLERS[item["seller"]]["name"]
        out.append({
            "id": str(80000000 + int(item["id"][1:7]) + n),
            "user": {"id": uid, "name": uname,
                     "photo_url": "{{BASE}}/members/%d.jpg" % uid,
                     "photo_thumbnail_url": "{{BASE}}/thumb/members/%d.jpg" % uid},
            "message": COMMENT_TEXTS[n % len(COMMENT_TEXTS)],
            "created": item["created"] + 3600 * (n + 1),
        })
    return out


def detail(item, counts):
    style = item["style"]
    iid = item["id"]
    d = {"id": iid, "seller": seller_object(item["seller"], style, counts[item["seller"]])}
    if "buyer" in item:
        d["buyer"] = {"id": item["buyer"], "name": "*", "register_sms_confirmation": "yes"}
    d["status"] = item["status"]
    d["name"] = item["name"]
    d["price"] = item["price"]
    d["description"] = item["desc"]
    stamp = item["updated"]
    d["photos"] = ["{{BASE}}/item/detail/orig/photos/%s_%d.jpg?%d" % (iid, n, stamp)
                   for n in range(1, item["photos"] + 1)]
    d["photo_paths"] = ["photos/%s_%d.jpg" % (iid, n) for n in range(1, item["photos"] + 1)]
    d["thumbnails"] = ["{{BASE}}/c!/w=240/thumb/photos/%s_1.jpg?%d" % (iid, stamp)]
    d["item_category"] = category_object(item["cat"])
    if style >= 2023:
        d["item_category_ntiers"] = category_object(item["cat"])
        d["parent_categories_ntiers"] = parent_ntiers(item["cat"])
    cond = {"id": item["cond"], "name": CONDITIONS[item["cond"]]}
    if style >= 2026:
        cond["subname"] = ""
    d["item_condition"] = cond
    if "size" in item:
        d["item_size"] = {"id": item["size"][0], "name": item["size"][1]}
    if "brand" in item:
        name, sub = BRANDS[item["brand"]]
        d["item_brand"] = {"id": item["brand"], "name": name, "sub_name": sub}
    d["colors"] = [] if item["cat"] not in (119, 308) else [{"id": 1, "name": "ホワイト系", "rgb": "#ffffff"}]
    pname, pcode = PAYERS[item["payer"]]
    d["shipping_payer"] = {"id": item["payer"], "name": pname, "code": pcode}
    d["shipping_method"] = {"id": item["method"], "name": METHODS[item["method"]], "is_deprecated": False}
    d["shipping_from_area"] = {"id": item["area"], "name": AREAS[item["area"]]}
    dname, dmin, dmax = DURATIONS[item["dur"]]
    d["shipping_duration"] = {"id": item["dur"], "name": dname, "min_days": dmin, "max_days": dmax}
    d["shipping_class"] = shipping_class(item["cls"], style)
    cs = comments(item)
    d["num_likes"] = item["likes"]
    d["num_comments"] = len(cs)
    if style >= 2023:
        d["registered_prices_count"] = 1
    d["comments"] = cs
    d["updated"] = item["updated"]
    d["created"] = item["created"]
    d["pager_id"] = 4000000000 + int(iid[1:9])
    d["liked"] = False
    d["checksum"] = "%016x" % (int(iid[1:]) * 2654435761 % (1 << 64))
    d["is_dynamic_shipping_fee"] = False
    d["application_attributes"] = {}
    d["is_shop_item"] = "no"
    d["hash_tags"] = []
    if style == 2022 and "buyer" in item:
        d["transaction_evidence"] = {"id": 9000000000 + int(iid[1:9]),
                                     "status": "done" if item["status"] == "sold_out" else "wait_shipping"}
    d["is_anonymous_shipping"] = item["method"] in (14, 15)
    d["is_web_visible"] = True
    d["is_offerable"] = True
    d["is_organizational_user"] = False
    d["organizational_user_status"] = ""
    d["is_stock_item"] = False
    d["is_cancelable"] = item["status"] == "on_sale"
    d["shipped_by_worker"] = False
    if style >= 2023:
        d.update({"additional_services": [], "has_additional_service": False, "has_like_list": False,
                  "is_offerable_v2": True})
    if style >= 2026:
        d.update({"is_dismissed": False, "photo_descriptions": [], "meta_title": item["name"],
                  "meta_subtitle": "%s | メルカリ" % item["name"]})
    return {"result": "OK", "data": d, "meta": {}}


def wire(obj):
    text = json.dumps(obj, ensure_ascii=False, separators=(",", ":"))
    return text.replace("&", "\\u0026").replace("<", "\\u003c").replace(">", "\\u003e")


def profile(sid, count):
    s = SELLERS[sid]
    good, normal, bad = s["ratings"]
    d = {
        "id": sid, "name": s["name"],
        "photo_url": "{{BASE}}/members/%d.jpg?%d" % (sid, s["created"] + 1000),
        "photo_thumbnail_url": "{{BASE}}/thumb/members/%d.jpg?%d" % (sid, s["created"] + 1000),
        "register_sms_confirmation": "yes",
        "ratings": {"good": good, "normal": normal, "bad": bad},
        "polarized_ratings": {"good": good + normal, "bad": bad},
        "num_ratings": good + normal + bad, "star_rating_score": 5 if bad == 0 else 4,
        "is_followable": True, "is_blocked": False, "following_count": 48, "follower_count": 215,
        "kyc_type": "KYC_TYPE_NONE", "score": s["score"], "created": s["created"], "proper": True,
        "email": "", "phone_number": "",
        "introduction": "ご覧いただきありがとうございます。\n断捨離中のため, 出品物は随時追加します。\n\n"
                        "・即購入OK\n・お値下げは \"常識の範囲内\" でお願いします & 専用出品はしません\n"
                        "・発送は平日のみ（土日祝はお休み）",
        "iv_code": "", "is_official": False, "num_sell_items": count, "num_ticket": 0,
        "bounce_mail_flag": "", "current_point": 0, "current_sales": 0,
        "is_organizational_user": False,
    }
    return {"result": "OK", "data": d, "meta": {}}


SHOP_PRODUCTS = [
    {"id": "2Zk8PqT6wYbN3cRz5LmQ9v", "sellerId": "0", "buyerId": "", "status": "ITEM_STATUS_ON_SALE",
     "name": "【公式】化粧水 しっとり 200ml", "price": "1650", "created": "1769000000",
     "updated": "1770900000", "thumbnails": ["{{BASE}}/c!/w=240/thumb/shops/2Zk8PqT6wYbN3cRz5LmQ9v_1.jpg"],
     "itemType": "ITEM_TYPE_BEYOND", "itemConditionId": "1", "shippingPayerId": "2", "itemSizes": [],
     "itemBrand": None, "itemPromotions": [], "shopName": "コスメ公式ショップ", "itemSize": None,
     "shippingMethodId": "14", "categoryId": "1264", "isNoPrice": False, "title": "", "isLiked": False,
     "photos": [{"uri": "{{BASE}}/shops/photos/2Zk8PqT6wYbN3cRz5LmQ9v_1.jpg"}], "auction": None,
     "shop": {"id": "Xq3vT8bW2nL5kR7pZ9aD4c"}},
    {"id": "7Hd2LsN9qW4eRt6YbV1xKp", "sellerId": "0", "buyerId": "", "status": "ITEM_STATUS_ON_SALE",
     "name": "スマホケース iPhone 13 対応 クリア", "price": "1280", "created": "1769500000",
     "updated": "1770950000", "thumbnails": ["{{BASE}}/c!/w=240/thumb/shops/7Hd2LsN9qW4eRt6YbV1xKp_1.jpg"],
     "itemType": "ITEM_TYPE_BEYOND", "itemConditionId": "1", "shippingPayerId": "2", "itemSizes": [],
     "itemBrand": None, "itemPromotions": [], "shopName": "モバイル雑貨ストア", "itemSize": None,
     "shippingMethodId": "14", "categoryId": "859", "isNoPrice": False, "title": "", "isLiked": False,
     "photos": [{"uri": "{{BASE}}/shops/photos/7Hd2LsN9qW4eRt6YbV1xKp_1.jpg"}], "auction": None,
     "shop": {"id": "Pn6cW1zK8rT3vB5yH2qL7d"}},
]

TOKEN_FILE = (
    "X-Brisvane-Search: 5c1e7a94d2b84f03a6e8c0d917b2f4a6\r\n"
    "X-Brisvane-Item: 0b9d3f62a1c74e58b7d2e6f1a8c30b95\r\n"
    "X-Brisvane-Profile: e47a1c08b3d9462f8a5c7e0d1b2f3a64\r\n"
    "X-Brisvane-Items: 9f2b6d0e4a8c41d7b3e5f6a7c8d9e0f1\r\n"
    "3a7c9e1b5d2f48a6c0e4b8d1f3a5c7e9\r\n"
)


def main():
    counts = {}
    for item in ITEMS:
        counts[item["seller"]] = counts.get(item["seller"], 0) + 1
    os.makedirs(os.path.join(CATALOG, "items"), exist_ok=True)
    os.makedirs(os.path.join(CATALOG, "sellers"), exist_ok=True)
    for item in ITEMS:
        assert not item["id"].startswith(("m8", "m9")), item["id"]
        with open(os.path.join(CATALOG, "items", item["id"] + ".json"), "w", encoding="utf-8", newline="") as f:
            f.write(wire(detail(item, counts)) + "\n")
    # One seller profile as the service sent it; the others are generated.
    with open(os.path.join(CATALOG, "sellers", "123456789.json"), "w", encoding="utf-8", newline="") as f:
        f.write(wire(profile(123456789, counts[123456789])) + "\n")
    with open(os.path.join(CATALOG, "shop-products.json"), "w", encoding="utf-8", newline="") as f:
        f.write(json.dumps(SHOP_PRODUCTS, ensure_ascii=False, indent=1) + "\n")
    with open(os.path.join(CATALOG, "zzbvkey.txt"), "w", encoding="utf-8", newline="") as f:
        f.write(TOKEN_FILE)


if __name__ == "__main__":
    main()
