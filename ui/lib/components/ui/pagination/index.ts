import Root from './pagination.svelte';
import Content from './pagination-content.svelte';
import Ellipsis from './pagination-ellipsis.svelte';
import Item from './pagination-item.svelte';
import Link from './pagination-link.svelte';
import NextButton from './pagination-next-button.svelte';
import PrevButton from './pagination-prev-button.svelte';

export {
	Root,
	Content,
	Ellipsis,
	Item,
	Link,
	NextButton,
	PrevButton,
	Root as Pagination,
	Content as PaginationContent,
	Ellipsis as PaginationEllipsis,
	Item as PaginationItem,
	Link as PaginationLink,
	NextButton as PaginationNextButton,
	PrevButton as PaginationPrevButton
};
