import { describe, expect, it } from 'vitest';
import { slugify } from './slug';

describe('file-name slug', () => {
	it.each([
		['Doğu Karadeniz Tarım', 'dogu-karadeniz-tarim'],
		['Fındık', 'findik'],
		['Yeşil Çiftlik Gıda', 'yesil-ciftlik-gida'],
		// Turkish capitals: "I" is "ı" (then "i"), "İ" is "i" without a stray dot.
		['IŞIK İNŞAAT', 'isik-insaat'],
		['Öz Ünal & Oğulları Ltd. Şti.', 'oz-unal-ogullari-ltd-sti'],
		['  --Giresun / Tombul (2026)--  ', 'giresun-tombul-2026'],
		['Crème Brûlée', 'creme-brulee'],
		['ÇĞİÖŞÜ çğıöşü', 'cgiosu-cgiosu'],
		['Ахмет', ''],
		['', '']
	])('%o becomes %o', (text, slug) => {
		expect(slugify(text)).toBe(slug);
	});
});
