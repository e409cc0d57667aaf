/** A page of a paged list; `page` counts from 0 on the wire (screens show page + 1). */
export interface Page<T> {
	items: T[];
	page: number;
	size: number;
	totalItems: number;
	totalPages: number;
}

export interface PageQuery {
	page?: number | null;
	size?: number | null;
}
