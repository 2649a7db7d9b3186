// The quick window's image pane: zoom, rotation and shift of the shown image, and the split
// between the image and the result pane, dragged with the splitter and kept on a resize.
import { getTranslate } from '@/recognition/fileUtils.js';
import { rotatedDegrees, zoomedScale } from './quickRules.js';

export default {
  data() {
    return {
      imgScale: 1,
      imgTransX: 0,
      imgTransY: 0,
      imgRotateDeg: 0,
      boxImgWidth: 0,
    };
  },
  computed: {
    imgStyle() {
      return {
        transform: `translateX(${this.imgTransX}px) translateY(${this.imgTransY}px) scale(${this.imgScale}) rotate(${this.imgRotateDeg}deg)`,
      };
    },
    boxImgStyle() {
      return this.boxImgWidth > 0 ? { width: `${this.boxImgWidth}px`, flex: 'none' } : {};
    },
  },
  created() {
    this.pointer = { pane: false, image: false, start: null, startTrans: null };
    this.paneWidths = { img: 0, text: 0 };
    window.addEventListener('mouseup', this.windowMouseUp);
    window.addEventListener('mousemove', this.windowMouseMove);
    window.addEventListener('resize', this.windowResize);
  },
  mounted() {
    // From here on the image pane keeps its laid-out width instead of growing.
    const box = this.$refs.boxImg;
    if (box && box.offsetWidth > 0) {
      this.boxImgWidth = box.offsetWidth;
      this.rememberPaneWidths();
    }
  },
  beforeDestroy() {
    window.removeEventListener('mouseup', this.windowMouseUp);
    window.removeEventListener('mousemove', this.windowMouseMove);
    window.removeEventListener('resize', this.windowResize);
  },
  methods: {
    resetScale() {
      this.imgScale = 1;
      this.imgTransX = 0;
      this.imgTransY = 0;
      this.imgRotateDeg = 0;
    },
    zoom(step) {
      this.imgScale = zoomedScale(this.imgScale, step);
    },
    rotate(degrees) {
      this.imgRotateDeg = rotatedDegrees(this.imgRotateDeg, degrees);
    },
    mousewheel(event) {
      this.zoom(event.deltaY > 0 ? -0.1 : 0.1);
    },
    handlerMouseDown() {
      this.pointer.pane = true;
    },
    imgMouseDown(event) {
      const [x, y] = getTranslate(this.$refs.img);
      this.pointer.image = true;
      this.pointer.start = { x: event.clientX, y: event.clientY };
      this.pointer.startTrans = { x, y };
    },
    windowMouseUp() {
      this.pointer.pane = false;
      this.pointer.image = false;
    },
    windowMouseMove(event) {
      if (this.pointer.pane) {
        this.boxImgWidth = Math.max(0, event.clientX);
        this.$nextTick(() => this.rememberPaneWidths());
      } else if (this.pointer.image) {
        this.imgTransX = this.pointer.startTrans.x + event.clientX - this.pointer.start.x;
        this.imgTransY = this.pointer.startTrans.y + event.clientY - this.pointer.start.y;
      }
    },
    rememberPaneWidths() {
      const img = this.$refs.boxImg;
      const text = this.$refs.boxText;
      this.paneWidths = { img: img ? img.offsetWidth : 0, text: text ? text.offsetWidth : 0 };
    },
    windowResize() {
      const { img, text } = this.paneWidths;
      if (!img || !text) return;
      const width = this.$el.offsetWidth;
      this.boxImgWidth = ((width - 12) * img) / (img + text);
    },
  },
};
