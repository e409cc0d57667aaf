// Checks of the price and product forms.

export const PRICE_MISSING = 'Yeni fiyatı yazın.';

/** The price form's error for a value, or null when it may be sent. */
export function checkPrice(value: number | null | undefined): string | null {
	return value === null || value === undefined || !(value > 0) ? PRICE_MISSING : null;
}

export interface ProductFormValues {
	name: string;
	byYield: boolean;
	baseYieldRate: number | null;
	vatRate: number | null;
}

/** Every failed check of the product form at once, by field. */
export function checkProduct(v: ProductFormValues): Record<string, string> {
	const errors: Record<string, string> = {};
	if (v.name.trim() === '') errors.name = 'Ürün adını yazın.';
	if (v.byYield && (v.baseYieldRate === null || !(v.baseYieldRate > 0) || v.baseYieldRate > 100)) {
		errors.baseYieldRate = '0 ile 100 arasında bir randıman yazın.';
	}
	if (v.vatRate !== null && v.vatRate > 100) errors.vatRate = 'En fazla 100 olabilir.';
	return errors;
}
