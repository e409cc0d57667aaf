/** One cell of a stat strip; cells are told apart by their labels. */
export interface StatCell {
	label: string;
	/** The formatted figure. */
	value: string;
	/** A short muted line under the value. */
	hint?: string;
	/** Shows the value in the destructive colour, for figures that need attention. */
	alert?: boolean;
}
